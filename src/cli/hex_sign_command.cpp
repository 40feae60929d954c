#include <iostream>
#include <memory>

#include "cli/command.h"
#include "cli/command_registry.h"
#include "cli/hex_image_options.h"
#include "cli/signature_options.h"
#include "core/files/atomic_file.h"
#include "core/firmware/firmware_signing.h"

namespace ostrel::cli {
namespace {

void add_hex_sign_command(CommandGroup& root) {
    struct Options : ImageRangeOptions, SignatureOptions {
        std::string fill;
        std::string out_dir;
    };
    auto options = std::make_shared<Options>();
    Command sign(root, "hex-sign",
                 "Signs an address range of an Intel HEX image (FF where the image has none): writes signature.hex "
                 "and {name}_signed.hex, the image with the signature at --fill, and prints their paths");
    add_image_range_options(sign, *options, "signed range");
    sign.add_hex_number("--fill", options->fill, "address where the signed image carries the signature, hexadecimal")
        .required();
    add_signature_options(sign, *options, SignatureStep::Sign, SignedData::FirmwareImage,
                          "private key file, in any form the signature page's private key field takes");
    sign.add_path("--out-dir", options->out_dir, "folder for the two files (by default the image's folder)");
    sign.prints([options] {
        const FirmwareSigningRange range = read_signing_parameters(options->start, options->length, options->fill);
        SignatureInput input = read_signature_input(*options, SignatureStep::Sign, SignedData::FirmwareImage);
        const FirmwareSigningResult result = process_hex_file_signing(
            {options->image, range, std::move(input.settings), std::move(input.key), options->out_dir});
        if (result.overlap_warning) std::cerr << result.overlap_warning->text << '\n';
        // One path a line: a line feed in a name is shown by its code, as in every message.
        return Lines{path_text(result.signature_path), path_text(result.signed_image_path)};
    });
}

const CommandRegistration registration(150, add_hex_sign_command);

}  // namespace
}  // namespace ostrel::cli
