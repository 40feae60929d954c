#include "core/tools/crc32_tool.h"

#include <array>
#include <cstdio>
#include <fstream>

#include "core/atomic_file.h"
#include "core/engines/custom_crc32.h"
#include "core/error.h"
#include "core/tools/hex_text.h"
#include "core/tools/utf8.h"

namespace ostrel {
namespace {

bool is_group_separator(char c) { return c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

Bytes read_hex_groups(std::string_view text) {
    Bytes out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size();) {
        if (is_group_separator(text[i])) {
            ++i;
            continue;
        }
        const int high = hex_digit_value(text[i]);
        const int low = i + 1 < text.size() ? hex_digit_value(text[i + 1]) : -1;
        if (high < 0 || low < 0) throw Error("无效的十六进制数据");
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
        i += 2;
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
    const std::string text = strip_blanks(trim_text(data_text));
    if (text.empty()) throw Error("请输入需要检验的数据");
    return crc32_result(CustomCRC32().compute(read_hex_groups(text)));
}

Crc32Result calculate_crc32_of_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Error("计算失败: 无法读取文件: " + path_text(path));
    CustomCRC32 crc;
    std::array<char, 1 << 16> buffer;
    while (file) {
        file.read(buffer.data(), buffer.size());
        crc.update(ByteView(reinterpret_cast<const std::uint8_t*>(buffer.data()),
                            static_cast<std::size_t>(file.gcount())));
    }
    if (file.bad()) throw Error("计算失败: 无法读取文件: " + path_text(path));
    return crc32_result(crc.value());
}

}  // namespace ostrel
