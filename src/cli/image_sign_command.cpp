#include <iostream>
#include <memory>

#include "cli/command.h"
#include "cli/command_registry.h"
#include "cli/image_file_options.h"
#include "cli/signature_options.h"
#include "core/files/atomic_file.h"
#include "core/firmware/firmware_signing.h"

namespace ostrel::cli {
namespace {

void add_sign(CommandGroup& group, const std::string& name) {
    struct Options : ImageRangeOptions, SignatureOptions {
        std::string fill;
        std::string out_dir;
    };
    auto options = std::make_shared<Options>();
    Command sign(group, name,
                 "Signs an address range of a firmware image (FF where the image has none): writes the signature "
                 "file and the image with the signature at --fill, both in the image's format (Intel HEX: "
                 "signature.hex and {name}_signed.hex), and prints their paths");
    add_image_range_options(sign, *options, "signed range", Strictness::Refuses);
    sign.add_hex_number("--fill", options->fill, "address where the signed image carries the signature, hexadecimal")
        .required();
    add_signature_options(sign, *options, SignatureStep::Sign, SignedData::FirmwareImage,
                          "private key file, in any form the signature page's private key field takes");
    sign.add_path("--out-dir", options->out_dir, "folder for the two files (by default the image's folder)");
    sign.prints([options] {
        const FirmwareSigningRange range = read_signing_parameters(options->start, options->length, options->fill);
        SignatureInput input = read_signature_input(*options, SignatureStep::Sign, SignedData::FirmwareImage);
        FirmwareSigningRequest request{options->image, image_file_options(*options), range, std::move(input.settings),
                                       std::move(input.key), options->out_dir};
        ImageToSign image = read_image_to_sign(request.image_path, request.image_options);
        report_findings(signing_findings(image, range), options->strict);
        const FirmwareSigningResult result = sign_firmware_image(request, std::move(image));
        if (result.overlap_warning) std::cerr << result.overlap_warning->text << '\n';
        // One path a line: a line feed in a name is shown by its code, as in every message.
        return Lines{path_text(result.signature_path), path_text(result.signed_image_path)};
    });
}

void add_image_sign_command(CommandGroup& root) {
    CommandGroup image = image_command_group(root);
    add_sign(image, "sign");
    add_sign(root, "hex-sign");
}

const CommandRegistration registration(150, add_image_sign_command);

}  // namespace
}  // namespace ostrel::cli
