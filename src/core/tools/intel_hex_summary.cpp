/*
 * Formats the runs of a firmware image as text lines and adds up their lengths for a closing
 * total.
 */
#include "core/tools/intel_hex_summary.h"

#include <cinttypes>
#include <cstdio>

namespace ostrel {

std::vector<std::string> image_summary_lines(const IntelHexImage& image) {
    std::vector<std::string> lines;
    std::uint64_t total = 0;
    for (const ImageRun& run : image.runs()) {
        char line[64];
        // The sum is 64-bit, so a run reaching the top address ends at 0xFFFFFFFF instead of
        // wrapping.
        std::snprintf(line, sizeof line, "0x%08" PRIX64 "-0x%08" PRIX64 " %" PRIu64, std::uint64_t{run.start},
                      run.start + run.length - 1, run.length);
        lines.emplace_back(line);
        total += run.length;
    }
    lines.push_back("total " + std::to_string(total));
    return lines;
}

}  // namespace ostrel
