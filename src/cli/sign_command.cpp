#include <memory>

#include "cli/command.h"
#include "cli/commands.h"
#include "cli/signature_options.h"

namespace ostrel::cli {

void add_sign_command(CLI::App& app) {
    auto options = std::make_shared<MessageSignatureOptions>();
    Command sign(app, "sign",
                 std::string("Signature of a hex message or of a file's bytes, as lower-case hex. ") + SM2_RAW_FORM_NOTE);
    add_message_signature_options(sign, *options,
                                  "private key file: PEM (PKCS#1, PKCS#8 or SEC 1); SM2 also \"SM2 Private Key: "
                                  "{hex}\" or the hex of d; EdDSA also the 32-byte key as hex");
    sign.prints([options] {
        const SignatureInput input = read_signature_input(*options);
        if (input.file_message) {
            return Lines{generate_signature(input.settings, input.key, ByteView(*input.file_message), input.use)};
        }
        return Lines{generate_signature(input.settings, input.key, options->message, input.use)};
    });
}

}  // namespace ostrel::cli
