#include <iostream>
#include <memory>

#include "cli/command.h"
#include "cli/commands.h"
#include "cli/hex_image_options.h"
#include "cli/hex_signature_options.h"
#include "core/files/atomic_file.h"
#include "core/firmware/firmware_signing.h"

namespace ostrel::cli {

void add_hex_sign_command(CLI::App& app) {
    struct Options : ImageRangeOptions, HexSignatureOptions {
        std::string fill;
        std::string out_dir;
    };
    auto options = std::make_shared<Options>();
    Command sign(app, "hex-sign",
                 "Signs an address range of an Intel HEX image (FF where the image has none): writes signature.hex "
                 "and {name}_signed.hex, the image with the signature at --fill, and prints their paths");
    add_image_range_options(sign, *options, "signed range");
    sign.app()
        .add_option("--fill", options->fill, "address where the signed image carries the signature, hexadecimal")
        ->required()
        ->type_name("HEX");
    add_hex_signature_options(sign, *options, HexSignatureStep::Sign);
    sign.add_path("--out-dir", options->out_dir, "folder for the two files (by default the image's folder)");
    sign.prints([options] {
        const FirmwareSigningRange range = read_signing_parameters(options->start, options->length, options->fill);
        HexSignatureInput input = read_hex_signature_input(*options, HexSignatureStep::Sign);
        const FirmwareSigningResult result = process_hex_file_signing(
            {options->image, range, std::move(input.settings), std::move(input.key), options->out_dir});
        if (result.overlap_warning) std::cerr << result.overlap_warning->text << '\n';
        // One path a line: a line feed in a name is shown by its code, as in every message.
        return Lines{path_text(result.signature_path), path_text(result.signed_image_path)};
    });
}

}  // namespace ostrel::cli
