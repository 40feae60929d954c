#pragma once

#include <filesystem>

namespace ostrel::fuzz {

// A folder of this process's own for the files a target writes and reads back, made on first use
// and removed with its contents when the process ends normally.
const std::filesystem::path& scratch_folder();

}  // namespace ostrel::fuzz
