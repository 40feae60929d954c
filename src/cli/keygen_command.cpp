#include <memory>

#include "cli/command.h"
#include "cli/command_registry.h"
#include "cli/key_files.h"
#include "cli/signature_options.h"
#include "core/engines/signature_schemes.h"

namespace ostrel::cli {
namespace {

void add_keygen_command(CommandGroup& root) {
    struct Options {
        SchemeOptions scheme;
        std::string bits{INITIAL_KEY_LENGTH};
        std::string exponent{INITIAL_PUBLIC_EXPONENT};
        KeyPairFiles files;
    };
    auto options = std::make_shared<Options>();
    Command keygen(root, "keygen",
                   "A signature key pair, written to two files (RSA: PKCS#1 private key; the others: PKCS#8); "
                   "nothing is printed");
    add_scheme_options(keygen, options->scheme);
    const Option bits = keygen.add_value("--bits", options->bits, "N", "RSA only: 2048, 3072 or 4096").show_default();
    const Option exponent =
        keygen.add_value("--exponent", options->exponent, "E", "RSA only: the public exponent, decimal").show_default();
    add_key_pair_files(keygen, options->files);
    keygen.prints([options, bits, exponent] {
        const SchemeOptions& scheme = options->scheme;
        const bool chosen_length = check_scheme_options(scheme).traits().key_length_chosen;
        const std::string scope = schemes_where([](const SchemeTraits& traits) { return traits.key_length_chosen; });
        refuse_unless(chosen_length, bits, scope);
        refuse_unless(chosen_length, exponent, scope);
        write_new_key_pair(options->files, [&] {
            return generate_signature_keys({scheme.scheme, scheme.curve, options->bits, options->exponent}).keys;
        });
        return Lines{};
    });
}

const CommandRegistration registration(70, add_keygen_command);

}  // namespace
}  // namespace ostrel::cli
