#include <memory>

#include "cli/command.h"
#include "cli/command_registry.h"
#include "cli/key_files.h"
#include "cli/signature_options.h"
#include "core/text/utf8.h"

namespace ostrel::cli {
namespace {

void add_pubkey_command(CommandGroup& root) {
    struct Options {
        SchemeOptions scheme;
        std::string key_path;
    };
    auto options = std::make_shared<Options>();
    Command pubkey(root, "pubkey", "The public key (PEM) of a private key file");
    add_scheme_options(pubkey, options->scheme);
    pubkey
        .add_path("--key", options->key_path,
                  "private key file, in any form sign takes: PEM; SM2 also \"SM2 Private Key: {hex}\" or the hex "
                  "of d; EdDSA also the 32-byte key as hex")
        .required();
    pubkey.prints([options] {
        check_scheme_options(options->scheme);
        const std::string key = read_key_file(options->key_path);
        return Lines{trim_text(signature_public_key(options->scheme.scheme, options->scheme.curve, key))};
    });
}

const CommandRegistration registration(80, add_pubkey_command);

}  // namespace
}  // namespace ostrel::cli
