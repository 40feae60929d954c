#include "intel_hex_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/text/hex_text.h"

namespace ostrel::testing {

std::string runs_text(const FirmwareImage& image) {
    std::string text;
    for (const ImageRun& run : image.runs()) {
        Bytes bytes(run.length);
        image.copy_bytes(run.start, bytes);
        char start[16];
        std::snprintf(start, sizeof start, "%08X:", run.start);
        if (!text.empty()) text += ' ';
        text.append(start).append(bytes_to_upper_hex(bytes));
    }
    return text;
}

ScratchFolder::ScratchFolder(const std::string& name)
    : path_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::size_t ScratchFolder::entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_), {}));
}

std::string file_contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace ostrel::testing
