#include <string>

#include "cli/command.h"
#include "cli/commands.h"
#include "core/product.h"

int main(int argc, char** argv) {
    CLI::App app{std::string(ostrel::PRODUCT_NAME) +
                 " command line: the workbench's tools for scripts and pipelines"};
    app.set_version_flag("--version", ostrel::PRODUCT_VERSION_TEXT);
    app.require_subcommand(0, 1);

    ostrel::cli::add_she_command(app);
    ostrel::cli::add_sym_command(app);
    ostrel::cli::add_mac_command(app);
    ostrel::cli::add_crc32_command(app);
    ostrel::cli::add_hash_command(app);
    ostrel::cli::add_random_command(app);
    ostrel::cli::add_keygen_command(app);
    ostrel::cli::add_pubkey_command(app);
    ostrel::cli::add_sign_command(app);
    ostrel::cli::add_verify_command(app);
    ostrel::cli::add_kex_command(app);

    return ostrel::cli::run_command_line(app, argc, argv);
}
