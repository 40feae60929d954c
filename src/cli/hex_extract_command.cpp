#include <iostream>
#include <memory>

#include "cli/command.h"
#include "cli/command_registry.h"
#include "cli/hex_image_options.h"
#include "core/files/atomic_file.h"
#include "core/firmware/image_range.h"
#include "core/text/hex_text.h"

namespace ostrel::cli {
namespace {

void add_hex_extract_command(CommandGroup& root) {
    struct Options : ImageRangeOptions {
        std::string out;
    };
    auto options = std::make_shared<Options>();
    Command extract(root, "hex-extract",
                    "The bytes of an address range of an Intel HEX image as the signing flows take them "
                    "(FF where the image has none): lower-case hex, or raw into a file");
    add_image_range_options(extract, *options, "range");
    const Option out =
        extract.add_path("--out", options->out, "write the bytes raw into this file instead (- : standard output)");
    // Streamed piece by piece: a range of any length costs one piece of memory.
    extract.runs([options, out] {
        if (out.given()) {
            refuse_output_over_input(options->image, options->out);
            AtomicFile file(options->out);
            extract_image_range(options->image, options->start, options->length,
                                [&file](ByteView piece) { file.write(piece); });
            file.commit();
            return 0;
        }
        extract_image_range(options->image, options->start, options->length, [](ByteView piece) {
            const std::string hex = bytes_to_hex(piece);
            std::cout.write(hex.data(), static_cast<std::streamsize>(hex.size()));
        });
        std::cout << '\n';
        return 0;
    });
}

const CommandRegistration registration(140, add_hex_extract_command);

}  // namespace
}  // namespace ostrel::cli
