#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/bytes.h"

namespace ostrel {

// Who may read a file the product writes: everyone the folder lets (the user's umask), or the
// owner alone (private keys).
enum class FileAccess { Shared, OwnerOnly };

// A file written whole or not at all: the bytes go to a new temporary file beside the target,
// which commit() flushes to the disk and renames over the target in one step. Until then the
// target, if it exists, is untouched; a writer destroyed without commit(), or whose write or
// commit fails, removes its temporary file. Every failure throws Error
// "{path}: {the operating system's reason}"; callers add their page's prefix.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target, FileAccess access = FileAccess::Shared);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(ByteView bytes);
    void write(std::string_view text);
    void commit();

private:
    void discard() noexcept;
    [[noreturn]] void fail(const std::string& reason);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
};

// The whole content at once, through AtomicFile.
void write_file_atomically(const std::filesystem::path& target, ByteView contents,
                           FileAccess access = FileAccess::Shared);
void write_file_atomically(const std::filesystem::path& target, std::string_view contents,
                           FileAccess access = FileAccess::Shared);

// A path as UTF-8 text, byte for byte: for output that names a file to a program.
std::string utf8_path(const std::filesystem::path& path);

// A path as a message shows it: each character that does not show as itself (a control
// character, an escape sequence's ESC, a byte that is not UTF-8) by its code, as refusals quote
// input. A file name can hold any of them and must not reach a terminal raw.
std::string path_text(const std::filesystem::path& path);

}  // namespace ostrel
