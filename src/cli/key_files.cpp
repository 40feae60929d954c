#include "cli/key_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/atomic_file.h"
#include "core/error.h"
#include "core/error_prefix.h"

namespace ostrel::cli {
namespace {

constexpr const char* READ_FAILURE_PREFIX = "文件加载失败: ";
constexpr const char* WRITE_FAILURE_PREFIX = "保存文件时发生错误: ";
constexpr std::size_t READ_CHUNK = 1 << 20;

[[noreturn]] void refuse_reading(const std::filesystem::path& path, const std::string& reason) {
    throw Error(READ_FAILURE_PREFIX + path_text(path) + ": " + reason);
}

// The file a path names, links and "." / ".." resolved as far as the path exists.
std::filesystem::path resolved(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return std::filesystem::path(path).lexically_normal();
    const std::filesystem::path full = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : full;
}

std::string ending_with_line_feed(std::string text) {
    if (!text.ends_with('\n')) text += '\n';
    return text;
}

}  // namespace

Bytes read_input_file(const std::string& path_argument) {
    const std::filesystem::path path(path_argument);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec) refuse_reading(path, ec.message());
    if (std::filesystem::is_directory(status)) {
        refuse_reading(path, std::make_error_code(std::errc::is_a_directory).message());
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) refuse_reading(path, errno != 0 ? std::strerror(errno) : "无法打开文件");
    return with_error_prefix(READ_FAILURE_PREFIX + path_text(path) + ": ", [&] {
        Bytes bytes;
        std::vector<char> chunk(READ_CHUNK);
        for (;;) {
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            if (in.bad()) throw Error("读取文件时出错");
            const auto filled = static_cast<std::size_t>(in.gcount());
            if (filled == 0) return bytes;
            bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(filled));
        }
    });
}

std::string read_key_file(const std::string& path) {
    const Bytes bytes = read_input_file(path);
    return {bytes.begin(), bytes.end()};
}

void add_key_pair_files(Command& command, KeyPairFiles& files) {
    command.add_path("--private", files.private_path, "file for the private key, readable by its owner only")
        ->required();
    command.add_path("--public", files.public_path, "file for the public key")->required();
}

void write_new_key_pair(const KeyPairFiles& files, const std::function<KeyPairText()>& make) {
    if (resolved(files.private_path) == resolved(files.public_path)) {
        throw CLI::ValidationError("--private and --public name the same file");
    }
    const KeyPairText keys = make();
    with_error_prefix(WRITE_FAILURE_PREFIX, [&] {
        AtomicFile public_file(files.public_path);
        AtomicFile private_file(files.private_path, FileAccess::OwnerOnly);
        public_file.write(ending_with_line_feed(keys.public_key));
        private_file.write(ending_with_line_feed(keys.private_key));
        commit_together({&public_file, &private_file});
    });
}

}  // namespace ostrel::cli
