#include "core/atomic_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/error.h"
#include "core/input_excerpt.h"

namespace ostrel {
namespace {

constexpr int CREATE_ATTEMPTS = 16;

// Bytes of the target's name kept in the temporary's, so that the suffixes fit in the 255 bytes
// a file name may have even when the target's name is that long.
constexpr std::size_t NAME_BYTES_KEPT = 200;

std::string random_suffix() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out(12, '0');
    std::uint64_t bits = generator();
    for (char& c : out) {
        c = DIGITS[bits & 0xF];
        bits >>= 4;
    }
    return out;
}

// ".{name}.{random}.tmp" beside the target, the name cut at a character boundary if it is long.
std::string temporary_name(const std::string& name) {
    std::size_t cut = std::min(name.size(), NAME_BYTES_KEPT);
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    std::string temporary = ".";
    temporary.append(name, 0, cut).append(".").append(random_suffix()).append(".tmp");
    return temporary;
}

// Creates a new file that did not exist before, readable as `access` says from the first byte on.
std::FILE* create_exclusive(const std::filesystem::path& path, FileAccess access) {
#ifdef _WIN32
    (void)access;
    return _wfopen(path.c_str(), L"wbx");
#else
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int error_number = errno;
        ::close(fd);
        errno = error_number;
    }
    return file;
#endif
}

bool flush_to_disk(std::FILE* file) {
    if (std::fflush(file) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return ::fsync(fileno(file)) == 0;
#endif
}

// After a rename, the folder's entry must reach the disk too, or a crash can bring back the old file.
void flush_folder(const std::filesystem::path& folder) {
#ifndef _WIN32
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    (void)folder;
#endif
}

// The operating system's text for an error number; a failure that set none is an I/O error.
std::string reason_of(int error_number) { return std::strerror(error_number != 0 ? error_number : EIO); }

}  // namespace

std::string utf8_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string path_text(const std::filesystem::path& path) {
    const std::string text = utf8_path(path);
    return input_excerpt(text, text.size());
}

AtomicFile::AtomicFile(std::filesystem::path target, FileAccess access) : target_(std::move(target)) {
    const std::filesystem::path folder = target_.parent_path();
    const std::string name = utf8_path(target_.filename());
    for (int attempt = 0; attempt < CREATE_ATTEMPTS && file_ == nullptr; ++attempt) {
        temporary_ = folder / std::filesystem::u8path(temporary_name(name));
        errno = 0;
        file_ = create_exclusive(temporary_, access);
        if (file_ == nullptr && errno != EEXIST) break;
    }
    if (file_ == nullptr) {
        const std::string reason = reason_of(errno);
        temporary_.clear();
        throw Error(path_text(target_) + ": " + reason);
    }
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::write(ByteView bytes) {
    if (file_ == nullptr) fail(reason_of(EBADF));
    if (bytes.empty()) return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(reason_of(errno));
}

void AtomicFile::write(std::string_view text) {
    write(ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void AtomicFile::commit() {
    if (file_ == nullptr) fail(reason_of(EBADF));
    errno = 0;
    if (!flush_to_disk(file_)) fail(reason_of(errno));
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0) fail(reason_of(errno));
    std::error_code ec;
    std::filesystem::rename(temporary_, target_, ec);
    if (ec) fail(ec.message());
    temporary_.clear();
    flush_folder(target_.parent_path());
}

void AtomicFile::discard() noexcept {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        temporary_.clear();
    }
}

void AtomicFile::fail(const std::string& reason) {
    discard();
    throw Error(path_text(target_) + ": " + reason);
}

void write_file_atomically(const std::filesystem::path& target, ByteView contents, FileAccess access) {
    AtomicFile file(target, access);
    file.write(contents);
    file.commit();
}

void write_file_atomically(const std::filesystem::path& target, std::string_view contents, FileAccess access) {
    AtomicFile file(target, access);
    file.write(contents);
    file.commit();
}

}  // namespace ostrel
