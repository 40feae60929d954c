#pragma once

#include <filesystem>
#include <string>

namespace ostrel::testing {

// A new empty folder for the files of one test, removed with everything in it afterwards.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The path of a file in the folder, as a command-line argument.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }
    bool is_empty() const { return std::filesystem::is_empty(path_); }

private:
    std::filesystem::path path_;
};

// The whole content of a file.
std::string file_text(const std::string& path);
void write_text_file(const std::string& path, const std::string& text);

}  // namespace ostrel::testing
