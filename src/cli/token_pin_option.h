#pragma once

// The PIN of a token for the commands that can reach one: --pin-file, else a prompt without echo
// when standard input is a terminal. A PIN is never an argument in clear (a URI's pin-value
// works, and is never shown).

#include <optional>
#include <string>

#include "cli/command.h"

namespace ostrel::cli {

struct PinFileOption {
    std::string path;
    std::optional<Option> option;
};

void add_pin_file_option(Command& command, PinFileOption& pin_file);

// Before a key named by `key_text` is opened: --pin-file or the terminal becomes where its PIN
// comes from. --pin-file with a key that is no "pkcs11:" URI is a usage mistake.
void use_token_pin(const PinFileOption& pin_file, const std::string& key_text);

}  // namespace ostrel::cli
