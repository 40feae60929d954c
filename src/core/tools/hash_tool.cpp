#include "core/tools/hash_tool.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <vector>

#include "core/error.h"
#include "core/error_prefix.h"
#include "core/tools/hex_text.h"
#include "core/tools/input_file.h"
#include "core/tools/utf8.h"

namespace ostrel {
namespace {

// Small enough to stay in the processor cache between reading and hashing, large enough that
// system calls cost little; progress is reported after each chunk.
constexpr std::size_t FILE_CHUNK = 1 << 17;

// Every failure of loading or digesting a file reaches the user as one "文件加载失败" text.
constexpr const char* FILE_LOADING_FAILED = "文件加载失败: ";

// Reads up to buffer.size() bytes (fewer only at the end); throws on a read error.
std::size_t read_chunk(std::ifstream& in, const std::filesystem::path& path, std::vector<char>& buffer) {
    return read_input_chunk(in, path, buffer.data(), buffer.size());
}

ByteView as_bytes(const std::vector<char>& buffer, std::size_t size) {
    return {reinterpret_cast<const std::uint8_t*>(buffer.data()), size};
}

// "300.0 KiB", "5.0 MiB", "1.5 GiB".
std::string readable_size(std::uint64_t size) {
    const char* unit = "KiB";
    double scaled = static_cast<double>(size) / 1024;
    for (const char* larger : {"MiB", "GiB", "TiB"}) {
        if (scaled < 1024) break;
        scaled /= 1024;
        unit = larger;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", scaled, unit);
    return text;
}

}  // namespace

std::string calculate_hash(DigestAlgorithm algorithm, std::string_view data_text) {
    const std::string_view text = trimmed_view(data_text);
    if (text.empty()) throw Error("请输入数据");
    return with_error_prefix("哈希计算失败: ", [&] {
        std::optional<Bytes> hex;
        try {
            hex = hex_to_bytes(text);
        } catch (const Error&) {
            // Not hex: the text's own bytes are digested.
        }
        const ByteView data = hex ? ByteView(*hex) : ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        return bytes_to_hex(digest(algorithm, data));
    });
}

std::optional<std::string> load_file_for_hash(const std::filesystem::path& path) {
    return with_error_prefix(FILE_LOADING_FAILED, [&]() -> std::optional<std::string> {
        std::uint64_t size = 0;
        std::ifstream in = open_input_file(path, size);
        if (size > HASH_FIELD_FILE_LIMIT) return std::nullopt;
        // One byte more than the limit tells a file that grew meanwhile, or a pipe, from one that fits.
        std::vector<char> buffer(HASH_FIELD_FILE_LIMIT + 1);
        const std::size_t filled = read_chunk(in, path, buffer);
        if (filled > HASH_FIELD_FILE_LIMIT) return std::nullopt;
        return bytes_to_hex(as_bytes(buffer, filled));
    });
}

std::optional<std::string> calculate_file_hash(DigestAlgorithm algorithm, const std::filesystem::path& path,
                                               const HashProgress& progress) {
    return with_error_prefix(FILE_LOADING_FAILED, [&]() -> std::optional<std::string> {
        std::uint64_t size = 0;
        std::ifstream in = open_input_file(path, size);
        StreamingDigest running(algorithm);
        std::vector<char> buffer(FILE_CHUNK);
        std::uint64_t done = 0;
        while (const std::size_t n = read_chunk(in, path, buffer)) {
            running.update(as_bytes(buffer, n));
            done += n;
            if (progress && !progress(done, size)) return std::nullopt;
        }
        return bytes_to_hex(running.finish());
    });
}

std::string file_hash_progress_text(std::string_view algorithm_name, std::string_view path) {
    return "正在计算 " + std::string(algorithm_name) + " 摘要: " + std::string(path);
}

std::string hashed_file_note(std::string_view path, std::uint64_t size) {
    return "文件: " + std::string(path) + " (" + readable_size(size) + ", " + std::to_string(size) + " 字节)";
}

}  // namespace ostrel
