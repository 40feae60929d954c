/*
 * Decides whether a field's text stands for hex digits or for itself, then writes the resulting
 * bytes to a file. The decision comes first and carries both the bytes and the name of their type,
 * so the write and its notice rely on one result.
 */
#include "core/tools/bin_file_tool.h"

#include <algorithm>

#include "core/box_titles.h"
#include "core/error.h"
#include "core/error_prefix.h"
#include "core/files/atomic_file.h"
#include "core/text/hex_text.h"
#include "core/text/utf8.h"
#include "core/tools/misc_text_tools.h"

namespace ostrel {
BinFileData decide_bin_file_data(std::string_view field_text) {
    const std::string text = trim_text(field_text);
    if (text.empty()) throw Error("请输入数据");
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\n' && c != '\r') compact.push_back(c);
    }
    std::string digits = without_hex_prefixes(compact);
    std::erase(digits, ',');
    // Text that fails this test is kept as text, not refused. A tab inside the field isn't dropped
    // above, so "CA", tab, "FE" is saved as five text bytes.
    const bool is_hex = !digits.empty() && digits.size() % 2 == 0 &&
                        std::all_of(digits.begin(), digits.end(), [](char c) { return hex_digit_value(c) >= 0; });
    if (is_hex) return {hex_to_bytes(digits), BIN_DATA_HEX};
    return {Bytes(text.begin(), text.end()), BIN_DATA_TEXT};
}

BoxMessage save_to_bin_file(const BinFileData& data, const std::filesystem::path& path) {
    return with_error_prefix("保存文件时发生错误: ", [&] {
        write_file_atomically(path, ByteView(data.bytes));
        return BoxMessage{SUCCESS_TITLE, "数据已保存到: " + path_text(path) + "\n数据类型: " + std::string(data.type) +
                                             "\n数据大小: " + std::to_string(data.bytes.size()) + " 字节"};
    });
}

}  // namespace ostrel
