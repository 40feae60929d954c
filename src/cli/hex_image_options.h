#pragma once

// The options the Intel HEX commands share: the image and an address range of it.

#include <string>

#include "cli/command.h"

namespace ostrel::cli {

// Addresses and lengths are kept as typed; the core reads them as the firmware dialogs do
// (hexadecimal, with or without 0x).
struct ImageRangeOptions {
    std::string image;
    std::string start;
    std::string length;
};

// IMAGE (an Intel HEX file)
void add_image_option(Command& command, std::string& image);

// IMAGE, --start and --length, all required; `range` says what the range is for.
void add_image_range_options(Command& command, ImageRangeOptions& options, const std::string& range);

}  // namespace ostrel::cli
