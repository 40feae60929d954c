#include <memory>

#include "cli/choice_option.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "core/tools/mac_tool.h"

namespace ostrel::cli {

void add_mac_command(CLI::App& app) {
    struct Options {
        MacAlgorithm algorithm = MacAlgorithm::AES128_CMAC;
        std::string key, data;
    };
    auto options = std::make_shared<Options>();
    CLI::App* mac = app.add_subcommand("mac", "CMAC or HMAC of hex data; prints the tag as lower-case hex");
    add_choice(*mac, "--algo", options->algorithm, MAC_ALGORITHM_NAMES, "MAC algorithm")->required();
    mac->add_option("--key", options->key, "key as hex text, - for standard input")->required();
    mac->add_option("--data", options->data, "data as hex text, - for standard input")->required();
    mac->callback([options] {
        print_result_lines([&] {
            return std::vector<std::string>{
                generate_mac(options->algorithm, option_text(options->key), option_text(options->data))};
        });
    });
}

}  // namespace ostrel::cli
