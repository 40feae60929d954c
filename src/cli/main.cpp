#include <CLI/CLI.hpp>

#include "cli/command_support.h"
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

    try {
        app.parse(argc, argv);
    } catch (const CLI::Error& e) {
        const int status = app.exit(e);
        // Usage mistakes share one status so scripts can tell them from refused input.
        return status == 0 || status == ostrel::cli::EXIT_REFUSED ? status : 1;
    }
    if (app.get_subcommands().empty()) {
        std::cout << app.help();
    }
    return 0;
}
