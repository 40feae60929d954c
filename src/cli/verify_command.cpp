#include <memory>

#include "cli/command.h"
#include "cli/command_registry.h"
#include "cli/signature_options.h"
#include "core/error_prefix.h"

namespace ostrel::cli {
namespace {

void add_verify_command(CommandGroup& root) {
    struct Options : SignatureOptions {
        std::string signature;
    };
    auto options = std::make_shared<Options>();
    Command verify(root, "verify",
                   std::string("Checks a signature (hex) of a hex message or of a file's bytes; prints valid, or "
                               "invalid and exits 3. ") +
                       SM2_RAW_FORM_NOTE);
    add_signature_options(verify, *options, SignatureStep::Verify, SignedData::Message,
                          "public key file: PEM (SubjectPublicKeyInfo); SM2 also \"SM2 Public Key: {hex}\" or the hex "
                          "of x and y; EdDSA also the 32-byte key as hex");
    verify.add_text("--signature", options->signature, "the signature as hex (with --raw and P-256: r || s)").required();
    verify.verifies([options] {
        const SignatureInput input = read_signature_input(*options, SignatureStep::Verify, SignedData::Message);
        with_error_prefix(SIGNATURE_CHECK_FAILURE_PREFIX, [&] { check_signature_public_key(input.settings, input.key); });
        return verdict_of(input.file_message ? verify_signature(input.settings, input.key, ByteView(*input.file_message),
                                                                options->signature, input.use)
                                             : verify_signature(input.settings, input.key, options->message,
                                                                options->signature, input.use));
    });
}

const CommandRegistration registration(100, add_verify_command);

}  // namespace
}  // namespace ostrel::cli
