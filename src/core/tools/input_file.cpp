/*
 * Opens a chosen file and reads it in chunks, turning a failure to open or read into an Error that
 * starts with the path.
 */
#include "core/tools/input_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "core/atomic_file.h"
#include "core/error.h"

namespace ostrel {
namespace {

[[noreturn]] void refuse(const std::filesystem::path& path, const std::string& reason) {
    throw Error(path_text(path) + ": " + reason);
}

// The operating system's reason for the last failure, or `fallback` when it left none.
std::string last_reason(const char* fallback) { return errno != 0 ? std::strerror(errno) : fallback; }

}  // namespace

std::ifstream open_input_file(const std::filesystem::path& path, std::uint64_t& size) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec) refuse(path, ec.message());
    // On some platforms a folder opens without complaint and fails only when read, so it's refused
    // here.
    if (std::filesystem::is_directory(status)) refuse(path, std::make_error_code(std::errc::is_a_directory).message());
    size = std::filesystem::is_regular_file(status) ? std::filesystem::file_size(path, ec) : 0;
    if (ec) size = 0;
    // Cleared so that last_reason() can't report an error left by an earlier call.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) refuse(path, last_reason("无法打开文件"));
    return in;
}

std::size_t read_input_chunk(std::ifstream& in, const std::filesystem::path& path, char* buffer,
                             std::size_t capacity) {
    errno = 0;
    in.read(buffer, static_cast<std::streamsize>(capacity));
    // Only bad() counts as a failure: a read that meets the end sets eofbit and failbit too, and
    // gcount() then gives the bytes that did arrive, 0 once none are left.
    if (in.bad()) refuse(path, last_reason("读取文件时出错"));
    return static_cast<std::size_t>(in.gcount());
}

}  // namespace ostrel
