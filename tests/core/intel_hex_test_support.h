#pragma once

#include <filesystem>
#include <string>

#include "core/firmware/firmware_image.h"

namespace ostrel::testing {

// An image as "{first address}:{bytes}" per run, upper-case hex, runs separated by blanks:
// "08000000:1122EE44 08000100:55".
std::string runs_text(const FirmwareImage& image);

// A fresh empty folder for one test, removed with everything in it afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::size_t entries() const;

private:
    std::filesystem::path path_;
};

std::string file_contents(const std::filesystem::path& path);
void write_text_file(const std::filesystem::path& path, const std::string& text);

}  // namespace ostrel::testing
