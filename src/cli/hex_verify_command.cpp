#include <memory>

#include "cli/command.h"
#include "cli/command_registry.h"
#include "cli/hex_image_options.h"
#include "cli/signature_options.h"
#include "core/error_prefix.h"
#include "core/firmware/firmware_signing.h"

namespace ostrel::cli {
namespace {

void add_hex_verify_command(CommandGroup& root) {
    struct Options : ImageRangeOptions, SignatureOptions {
        std::string signature;
    };
    auto options = std::make_shared<Options>();
    Command verify(root, "hex-verify",
                   "Checks an address range of an Intel HEX image against a signature file (its bytes in address "
                   "order); prints valid, or invalid and exits 3");
    add_image_range_options(verify, *options, "signed range");
    verify.add_path("--signature", options->signature, "the signature file, such as signature.hex").required();
    add_signature_options(verify, *options, SignatureStep::Verify, SignedData::FirmwareImage,
                          "public key file, in any form the signature page's public key field takes");
    verify.verifies([options] {
        const FirmwareVerificationRange range =
            read_verification_parameters(options->start, options->length, options->signature);
        SignatureInput input = read_signature_input(*options, SignatureStep::Verify, SignedData::FirmwareImage);
        with_error_prefix(FIRMWARE_CHECK_FAILURE_PREFIX, [&] { check_signature_public_key(input.settings, input.key); });
        return verdict_of(
            process_hex_file_verification({options->image, range, std::move(input.settings), std::move(input.key)}));
    });
}

const CommandRegistration registration(160, add_hex_verify_command);

}  // namespace
}  // namespace ostrel::cli
