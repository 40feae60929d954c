#pragma once

#include <string>
#include <vector>

#include "core/tools/intel_hex_image.h"

namespace ostrel {

// What an engineer checks before choosing a range: one line per run, "0x{start}-0x{end} {length}"
// (first and last address as 8 upper-case hex digits, the length in decimal), then "total {bytes}".
std::vector<std::string> image_summary_lines(const IntelHexImage& image);

}  // namespace ostrel
