#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace ostrel {

// The program's own small files in the working directory (config.json, window_state.json) are
// read whole up to this size; a larger one is refused rather than read into memory.
inline constexpr std::size_t SETTINGS_FILE_LIMIT = 1 << 20;

// The content of such a file, or nullopt when there is none. Only a regular file is read: the file
// is opened without waiting and checked once open, so a pipe (which would block the reader until
// someone writes to it) or a device never stalls the program, not even one swapped in after a
// check. Throws Error "{path}: {reason}" for anything else that cannot be read (not a regular
// file, no permission, too large).
std::optional<std::string> read_settings_file(const std::filesystem::path& path);

}  // namespace ostrel
