#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/bytes.h"
#include "core/tools/tool_outcome.h"

// "Save to BIN File" of the Misc page: a field's data written as a binary file.
namespace ostrel {

// What the file receives and how the notice names it.
struct BinFileData {
    Bytes bytes;
    std::string_view type;  // BIN_DATA_HEX or BIN_DATA_TEXT
};

inline constexpr std::string_view BIN_DATA_HEX = "十六进制";
inline constexpr std::string_view BIN_DATA_TEXT = "UTF-8文本";

// The save dialog of the page.
inline constexpr const char* BIN_FILE_DIALOG_TITLE = "保存BIN文件";

// Decided before the save dialog opens ("请输入数据" when the trimmed field is empty): the text
// without blanks and line breaks and without every "0x", "0X", "\x" and "," is read as hex when it
// is an even, non-zero number of hex digits ("cafe", "0xCA, 0xFE"); otherwise the file receives the
// trimmed text itself in UTF-8 ("hello", and "abc", whose digit count is odd).
BinFileData decide_bin_file_data(std::string_view field_text);

// Writes the file whole or not at all, replacing one of that name, and returns the "成功" notice
// naming the path, the type and the size. Throws Error "保存文件时发生错误: {error}".
BoxMessage save_to_bin_file(const BinFileData& data, const std::filesystem::path& path);

}  // namespace ostrel
