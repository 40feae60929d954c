#include <memory>

#include "cli/command.h"
#include "cli/commands.h"
#include "cli/signature_options.h"
#include "core/error.h"
#include "core/error_prefix.h"

namespace ostrel::cli {

void add_verify_command(CLI::App& app) {
    struct Options : MessageSignatureOptions {
        std::string signature;
    };
    auto options = std::make_shared<Options>();
    Command verify(app, "verify",
                   std::string("Checks a signature (hex) of a hex message or of a file's bytes; prints valid, or "
                               "invalid and exits 3. ") +
                       SM2_RAW_FORM_NOTE);
    add_message_signature_options(verify, *options,
                                  "public key file: PEM (SubjectPublicKeyInfo); SM2 also \"SM2 Public Key: {hex}\" or "
                                  "the hex of x and y; EdDSA also the 32-byte key as hex");
    verify.add_text("--signature", options->signature, "the signature as hex (with --raw and P-256: r || s)")
        ->required();
    verify.verifies([options] {
        const SignatureInput input = read_signature_input(*options);
        with_error_prefix(SIGNATURE_CHECK_FAILURE_PREFIX, [&] { check_signature_public_key(input.settings, input.key); });
        const VerificationResult result =
            input.file_message
                ? verify_signature(input.settings, input.key, ByteView(*input.file_message), options->signature, input.use)
                : verify_signature(input.settings, input.key, options->message, options->signature, input.use);
        if (result.outcome == VerificationOutcome::Failed) throw Error(result.box_text);
        return result.outcome == VerificationOutcome::Valid;
    });
}

}  // namespace ostrel::cli
