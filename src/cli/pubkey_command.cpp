#include <memory>

#include "cli/command.h"
#include "cli/commands.h"
#include "cli/key_files.h"
#include "cli/signature_options.h"
#include "core/text/utf8.h"

namespace ostrel::cli {

void add_pubkey_command(CLI::App& app) {
    struct Options {
        SchemeOptions scheme;
        std::string key_path;
    };
    auto options = std::make_shared<Options>();
    Command pubkey(app, "pubkey", "The public key (PEM) of a private key file");
    add_scheme_options(pubkey, options->scheme);
    pubkey
        .add_path("--key", options->key_path,
                  "private key file, in any form sign takes: PEM; SM2 also \"SM2 Private Key: {hex}\" or the hex "
                  "of d; EdDSA also the 32-byte key as hex")
        ->required();
    pubkey.prints([options] {
        check_scheme_options(options->scheme);
        const std::string key = read_key_file(options->key_path);
        return Lines{trim_text(signature_public_key(options->scheme.scheme, options->scheme.curve, key))};
    });
}

}  // namespace ostrel::cli
