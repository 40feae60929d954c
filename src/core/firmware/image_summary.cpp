#include "core/firmware/image_summary.h"

#include <cinttypes>
#include <cstdio>

namespace ostrel {

void for_each_summary_line(const FirmwareImage& image, const std::function<void(std::string_view)>& line) {
    image.for_each_run([&line](const ImageRun& run) {
        char text[64];
        const int length = std::snprintf(text, sizeof text, "0x%08" PRIX64 "-0x%08" PRIX64 " %" PRIu64,
                                         std::uint64_t{run.start}, run.start + run.length - 1, run.length);
        line(std::string_view(text, static_cast<std::size_t>(length)));
    });
    line("total " + std::to_string(image.byte_count()));
}

std::vector<std::string> image_summary_lines(const FirmwareImage& image) {
    std::vector<std::string> lines;
    for_each_summary_line(image, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace ostrel
