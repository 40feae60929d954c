#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace ostrel {

// Opens a file the user chose, to be read as bytes; a folder is refused, a pipe or device is read
// as it comes. Throws Error "{path}: {the operating system's reason}". `size` receives the file's
// size, 0 when it has none (a pipe).
std::ifstream open_input_file(const std::filesystem::path& path, std::uint64_t& size);

// Reads up to `capacity` bytes (fewer only at the end of the file); throws Error
// "{path}: {reason}" when reading fails.
std::size_t read_input_chunk(std::ifstream& in, const std::filesystem::path& path, char* buffer,
                             std::size_t capacity);

}  // namespace ostrel
