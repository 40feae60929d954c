#include "core/tools/crc32_tool.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <vector>

#include "core/engines/custom_crc32.h"
#include "core/error.h"
#include "core/error_prefix.h"
#include "core/tools/hex_text.h"
#include "core/tools/input_file.h"
#include "core/tools/utf8.h"

namespace ostrel {
namespace {

bool is_group_separator(char c) { return c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Reads the text in place. Blanks and line feeds count nowhere, so a pair may be split by them;
// tab, carriage return, vertical tab and form feed are skipped only between pairs.
Bytes read_hex_groups(std::string_view text) {
    std::size_t at = 0;
    // The next character that is not a blank or a line feed, or -1 at the end.
    const auto next = [&]() -> int {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n')) ++at;
        return at < text.size() ? static_cast<unsigned char>(text[at++]) : -1;
    };
    Bytes out;
    out.reserve(text.size() / 2);
    for (int first = next(); first >= 0; first = next()) {
        if (is_group_separator(static_cast<char>(first))) continue;
        const int second = next();
        const int high = hex_digit_value(static_cast<char>(first));
        const int low = second < 0 ? -1 : hex_digit_value(static_cast<char>(second));
        if (high < 0 || low < 0) throw Error("无效的十六进制数据");
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return out;
}

std::string upper_hex_word(std::uint32_t value) {
    std::array<char, 9> hex;
    std::snprintf(hex.data(), hex.size(), "%08X", static_cast<unsigned>(value));
    return {hex.data(), 8};
}

}  // namespace

Crc32ModelText crc32_model_text() {
    return {"CRC32", upper_hex_word(CustomCRC32::poly), upper_hex_word(CustomCRC32::init),
            upper_hex_word(CustomCRC32::xorout)};
}

Crc32Result crc32_result(std::uint32_t value) {
    Crc32Result result{value, std::string(8, '0'), std::string(32, '0')};
    std::array<char, 9> hex;
    std::snprintf(hex.data(), hex.size(), "%08x", static_cast<unsigned>(value));
    result.hex.assign(hex.data(), 8);
    for (int bit = 0; bit < 32; ++bit) {
        if (value >> (31 - bit) & 1) result.bits[static_cast<std::size_t>(bit)] = '1';
    }
    return result;
}

Crc32Result calculate_crc32(std::string_view data_text) {
    // Trimmed text always starts with a character that is not white space, so it is empty
    // exactly when nothing but blanks and line feeds was typed.
    const std::string_view text = trimmed_view(data_text);
    if (text.empty()) throw Error("请输入需要检验的数据");
    return crc32_result(CustomCRC32().compute(read_hex_groups(text)));
}

Crc32Result calculate_crc32_of_file(const std::filesystem::path& path) {
    return with_error_prefix("计算失败: 无法读取文件: ", [&] {
        std::uint64_t size = 0;
        std::ifstream file = open_input_file(path, size);
        CustomCRC32 crc;
        std::vector<char> buffer(1 << 16);
        while (const std::size_t n = read_input_chunk(file, path, buffer.data(), buffer.size())) {
            crc.update(ByteView(reinterpret_cast<const std::uint8_t*>(buffer.data()), n));
        }
        return crc32_result(crc.value());
    });
}

}  // namespace ostrel
