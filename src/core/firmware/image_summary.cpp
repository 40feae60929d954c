#include "core/firmware/image_summary.h"

#include <cinttypes>
#include <cstdio>

#include "core/text/input_excerpt.h"

namespace ostrel {

std::string address_text(std::uint64_t address) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%08" PRIX64, address);
    return text;
}

std::string run_summary_line(const ImageRun& run) {
    return address_text(run.start) + "-" + address_text(run.start + run.length - 1) + " " + std::to_string(run.length);
}

void for_each_summary_line(const FirmwareImage& image, const std::function<void(std::string_view)>& line) {
    image.for_each_run([&line](const ImageRun& run) { line(run_summary_line(run)); });
    line("total " + std::to_string(image.byte_count()));
    if (!image.header().empty()) line("header: " + input_excerpt(image.header(), image.header().size()));
    for (const ImageFinding& finding : image.findings()) line("注意: " + finding_text(finding));
}

std::vector<std::string> image_summary_lines(const FirmwareImage& image) {
    std::vector<std::string> lines;
    for_each_summary_line(image, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace ostrel
