/*
 * Builds a fresh CLI11 application on each call, adds the commands to it and leaves the parsing
 * and the exit status to run_command_line, so no parsed option is carried in `app` from one call
 * to the next.
 */
#include "cli/command_line.h"

#include <string>

#include "cli/command.h"
#include "cli/commands.h"
#include "core/product.h"

namespace ostrel::cli {

int run_ostreldravik_cli(int argc, const char* const* argv) {
    CLI::App app{std::string(PRODUCT_NAME) +
                 " command line: the workbench's tools for scripts and pipelines"};
    app.set_version_flag("--version", PRODUCT_VERSION_TEXT);
    // Zero is allowed so that a line without a command still parses.
    app.require_subcommand(0, 1);

    add_she_command(app);
    add_sym_command(app);
    add_mac_command(app);
    add_crc32_command(app);
    add_hash_command(app);
    add_random_command(app);
    add_keygen_command(app);
    add_pubkey_command(app);
    add_sign_command(app);
    add_verify_command(app);
    add_kex_command(app);
    add_misc_command(app);
    add_hex_info_command(app);
    add_hex_extract_command(app);
    add_hex_sign_command(app);
    add_hex_verify_command(app);
    add_selftest_command(app);

    return run_command_line(app, argc, argv);
}

}  // namespace ostrel::cli
