#include <memory>

#include "cli/command.h"
#include "cli/commands.h"
#include "cli/hex_image_options.h"
#include "cli/hex_signature_options.h"
#include "core/error.h"
#include "core/error_prefix.h"
#include "core/firmware/firmware_signing.h"

namespace ostrel::cli {

void add_hex_verify_command(CLI::App& app) {
    struct Options : ImageRangeOptions, HexSignatureOptions {
        std::string signature;
    };
    auto options = std::make_shared<Options>();
    Command verify(app, "hex-verify",
                   "Checks an address range of an Intel HEX image against a signature file (its bytes in address "
                   "order); prints valid, or invalid and exits 3");
    add_image_range_options(verify, *options, "signed range");
    verify.add_path("--signature", options->signature, "the signature file, such as signature.hex")->required();
    add_hex_signature_options(verify, *options, HexSignatureStep::Verify);
    verify.verifies([options] {
        const FirmwareVerificationRange range =
            read_verification_parameters(options->start, options->length, options->signature);
        HexSignatureInput input = read_hex_signature_input(*options, HexSignatureStep::Verify);
        with_error_prefix(FIRMWARE_CHECK_FAILURE_PREFIX, [&] { check_signature_public_key(input.settings, input.key); });
        const VerificationResult result =
            process_hex_file_verification({options->image, range, std::move(input.settings), std::move(input.key)});
        if (result.outcome == VerificationOutcome::Failed) throw Error(result.box_text);
        return result.outcome == VerificationOutcome::Valid;
    });
}

}  // namespace ostrel::cli
