#include "cli/hex_signature_options.h"

#include <climits>

#include "cli/key_files.h"
#include "core/engines/signature_schemes.h"

namespace ostrel::cli {

void add_hex_signature_options(Command& command, HexSignatureOptions& options, HexSignatureStep step) {
    const bool signing = step == HexSignatureStep::Sign;
    add_scheme_options(command, options.scheme);
    command
        .add_path("--key", options.key_path,
                  signing ? "private key file, in any form the signature page's private key field takes"
                          : "public key file, in any form the signature page's public key field takes")
        ->required();
    options.hash_option = command.add_choice(
        "--hash", options.hash, SIGNATURE_HASH_NAMES,
        signing ? "ECDSA, EdDSA: the hash label, by default the one the key calls for (P-256 SHA-256, SHA-384 may "
                  "be chosen; SM2 SM3; EdDSA SHA-512). RSA signs with the digest its key's size calls for: 2048 "
                  "bits SHA-256, 3072 SHA-384, 4096 SHA-512"
                : "hash, by default the one the key calls for: RSA 2048 bits SHA-256, 3072 SHA-384, 4096 SHA-512, "
                  "any other size SHA-256; P-256 SHA-256 (SHA-384 may be chosen); SM2 SM3; EdDSA SHA-512");
    if (!signing) {
        options.salt_option =
            command.app()
                .add_option("--salt", options.salt, "RSA_PSS only: salt length in bytes; by default as long as the digest")
                ->check(CLI::Range(0, INT_MAX))
                ->type_name("N");
    }
}

HexSignatureInput read_hex_signature_input(const HexSignatureOptions& options, HexSignatureStep step) {
    const SchemeTraits& traits = check_scheme_options(options.scheme).traits();
    if (step == HexSignatureStep::Sign) {
        refuse_unless(!traits.firmware_digest_from_key, options.hash_option,
                      schemes_where([](const SchemeTraits& t) { return !t.firmware_digest_from_key; }) +
                          " (a firmware signature with the others takes the digest its key's size calls for)");
    } else {
        refuse_unless(traits.uses_salt, options.salt_option, schemes_where([](const SchemeTraits& t) { return t.uses_salt; }));
    }
    HexSignatureInput input;
    input.key = read_key_file(options.key_path);
    input.settings = settings_for_key(options.scheme.scheme, options.scheme.curve, input.key);
    if (options.hash_option->count() > 0) {
        input.settings.hash_name = std::string(SIGNATURE_HASH_NAMES.name_of(options.hash));
        input.settings.verify_hash_name = input.settings.hash_name;
        input.settings.hash_by_name = true;
    }
    if (options.salt_option != nullptr && options.salt_option->count() > 0) {
        input.settings.salt_text = std::to_string(options.salt);
    }
    return input;
}

}  // namespace ostrel::cli
