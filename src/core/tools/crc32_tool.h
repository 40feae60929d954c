#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

// The CRC page's logic: the standard CRC-32 of hex text, shown as hex digits and as bits.
namespace ostrel {

struct Crc32Result {
    std::uint32_t value = 0;
    std::string hex;   // exactly 8 lower-case hex digits
    std::string bits;  // exactly 32 characters "0"/"1", most significant bit first
};

Crc32Result crc32_result(std::uint32_t value);

// The fixed model as the page shows it: its name and parameters as eight upper-case hex digits.
struct Crc32ModelText {
    std::string model;   // "CRC32"
    std::string poly;    // "04C11DB7"
    std::string init;    // "FFFFFFFF"
    std::string xorout;  // "FFFFFFFF"
};
Crc32ModelText crc32_model_text();

// "Calculate": the CRC of the data text, or Error "请输入需要检验的数据" (nothing but white
// space) or "无效的十六进制数据". Reading rule: blanks and line feeds are removed anywhere;
// tab, carriage return, vertical tab and form feed are skipped between two-digit groups only.
Crc32Result calculate_crc32(std::string_view data_text);

// The same for a text of any length read piece by piece (standard input), in flat memory;
// nullopt when it holds nothing but white space. A read error throws out of `data_text`.
std::optional<Crc32Result> calculate_crc32(std::istream& data_text);

// The CRC of a file's bytes, read piece by piece (any size); Error
// "计算失败: 无法读取文件: {path}: {the operating system's reason}" when it cannot be read.
Crc32Result calculate_crc32_of_file(const std::filesystem::path& path);

}  // namespace ostrel
