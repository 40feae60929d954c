#include <memory>

#include "cli/command.h"
#include "cli/commands.h"
#include "core/tools/mac_tool.h"

namespace ostrel::cli {

void add_mac_command(CLI::App& app) {
    struct Options {
        MacAlgorithm algorithm{};
        std::string key, data;
    };
    auto options = std::make_shared<Options>();
    Command mac(app, "mac", "CMAC or HMAC of hex data; prints the tag as lower-case hex");
    mac.add_choice("--algo", options->algorithm, MAC_ALGORITHM_NAMES, "MAC algorithm")->required();
    mac.add_text("--key", options->key, "key as hex text")->required();
    mac.add_text("--data", options->data, "data as hex text")->required();
    mac.prints([options] { return Lines{generate_mac({options->algorithm, options->key, options->data})}; });
}

}  // namespace ostrel::cli
