#include "cli/hex_image_options.h"

namespace ostrel::cli {

void add_image_option(Command& command, std::string& image) {
    command.add_path("image", image, "the firmware image, an Intel HEX file").required();
}

void add_image_range_options(Command& command, ImageRangeOptions& options, const std::string& range) {
    add_image_option(command, options.image);
    command.add_hex_number("--start", options.start, "first address of the " + range + ", hexadecimal (0x optional)")
        .required();
    command.add_hex_number("--length", options.length, "length of the " + range + " in bytes, hexadecimal (0x optional)")
        .required();
}

}  // namespace ostrel::cli
