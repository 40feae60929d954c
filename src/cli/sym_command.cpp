#include <memory>

#include "cli/choice_option.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "core/tools/symmetric_tool.h"

namespace ostrel::cli {
namespace {

struct SymOptions {
    SymRequest request;
    std::string key, iv, data;
};

void add_direction(CLI::App& sym, const std::string& name, const std::string& description,
                   std::string (*tool)(const SymRequest&, const CustomSM4&)) {
    auto options = std::make_shared<SymOptions>();
    CLI::App* command = sym.add_subcommand(name, description);
    add_choice(*command, "--algo", options->request.algorithm, SYM_ALGORITHM_NAMES, "block cipher")->required();
    add_choice(*command, "--mode", options->request.mode, CHAIN_MODE_NAMES, "chaining mode")->required();
    add_choice(*command, "--padding", options->request.padding, PADDING_MODE_NAMES,
               "padding (default NoPadding; only NoPadding is carried out)");
    command->add_option("--key", options->key, "key as hex text, - for standard input")->required();
    command->add_option("--iv", options->iv, "IV (CTR: initial counter block) as hex text, - for standard input");
    command->add_option("--data", options->data, "data as hex text, - for standard input")->required();
    command->callback([options, tool] {
        print_result_lines([&] {
            options->request.key_text = option_text(options->key);
            options->request.iv_text = option_text(options->iv);
            options->request.data_text = option_text(options->data);
            const CustomSM4 sm4;
            return std::vector<std::string>{tool(options->request, sm4)};
        });
    });
}

}  // namespace

void add_sym_command(CLI::App& app) {
    CLI::App* sym = app.add_subcommand("sym", "AES or SM4 encryption and decryption of hex data, no padding");
    sym->require_subcommand(1);
    add_direction(*sym, "encrypt", "encrypt; prints the ciphertext as lower-case hex", sym_encrypt);
    add_direction(*sym, "decrypt", "decrypt; prints the plaintext as lower-case hex", sym_decrypt);
}

}  // namespace ostrel::cli
