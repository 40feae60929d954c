#include <memory>

#include "cli/command.h"
#include "cli/command_registry.h"
#include "core/tools/symmetric_tool.h"

namespace ostrel::cli {
namespace {

void add_direction(CommandGroup& sym, const std::string& name, const std::string& description,
                   std::string (*tool)(const SymRequest&, const CustomSM4&)) {
    auto request = std::make_shared<SymRequest>();
    Command direction(sym, name, description);
    direction.add_choice("--algo", request->algorithm, SYM_ALGORITHM_NAMES, "block cipher").required();
    direction.add_choice("--mode", request->mode, CHAIN_MODE_NAMES, "chaining mode").required();
    direction.add_choice("--padding", request->padding, PADDING_MODE_NAMES, "padding (only NoPadding is carried out)")
        .show_default();
    direction.add_text("--key", request->key_text, "key as hex text").required();
    direction.add_text("--iv", request->iv_text, "IV (CTR: initial counter block) as hex text");
    direction.add_text("--data", request->data_text, "data as hex text").required();
    direction.prints([request, tool] { return Lines{tool(*request, CustomSM4())}; });
}

void add_sym_command(CommandGroup& root) {
    CommandGroup sym(root, "sym", "AES or SM4 encryption and decryption of hex data, no padding");
    add_direction(sym, "encrypt", "encrypt; prints the ciphertext as lower-case hex", sym_encrypt);
    add_direction(sym, "decrypt", "decrypt; prints the plaintext as lower-case hex", sym_decrypt);
}

const CommandRegistration registration(20, add_sym_command);

}  // namespace
}  // namespace ostrel::cli
