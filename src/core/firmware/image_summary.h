#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/firmware/firmware_image.h"

namespace ostrel {

// What an engineer checks before choosing a range: one line per run, "0x{start}-0x{end} {length}"
// (first and last address as 8 upper-case hex digits, the length in decimal), then "total {bytes}",
// each handed to `line` as it is made, so that an image of millions of runs needs no list of them.
void for_each_summary_line(const FirmwareImage& image, const std::function<void(std::string_view)>& line);

// The same lines as a list.
std::vector<std::string> image_summary_lines(const FirmwareImage& image);

}  // namespace ostrel
