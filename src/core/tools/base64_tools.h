#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/files/file_progress.h"
#include "core/tools/tool_outcome.h"

// The Base64 sections of the Misc page: hex text, typed or from a file, to Base64, and Base64
// text, also a pasted PEM block, back to upper-case hex, shown or saved. Built on the one codec
// of core/tools/base64.h.
namespace ostrel {

// The file dialogs and the progress dialog of the two "F" buttons.
inline constexpr const char* BASE64_ENCODE_FILE_DIALOG_TITLE = "选择要编码的文件(文件内容应为Hex格式)";
inline constexpr const char* BASE64_DECODE_FILE_DIALOG_TITLE = "保存解码结果(Hex格式)";
inline constexpr const char* BASE64_FILE_PROGRESS_TITLE = "Base64编码";
std::string base64_file_progress_text(std::string_view path);

// "Encode": the field's hex text as Base64. Blanks and line breaks may stand anywhere, other white
// space (a tab) only between two pairs of digits. Throws Error "请输入要编码的数据" (nothing but
// white space), "输入的数据不是有效的十六进制格式\n错误信息: {where and why}" or
// "Base64编码时发生错误: {error}".
std::string encode_hex_text_to_base64(std::string_view field_text);

// "F" of "Base 64 Enc": a file of hex text (UTF-8, tabs deleted too) as Base64, read in chunks, with
// the "成功" notice naming the file. An empty file, or one of only white space, gives an empty
// result; a byte-order mark is refused like any character that is not a digit. nullopt when the
// progress callback cancelled. Throws Error "文件内容不是有效的十六进制格式\n错误信息: {where and
// why}" or "从文件编码时发生错误: {error}" (a file that cannot be read).
std::optional<ToolOutcome> encode_hex_file_to_base64(const std::filesystem::path& path,
                                                     const FileProgress& progress = {});
// The same handed to `write` piece by piece as the file is read (a piece a chunk of the file), in
// flat memory whatever the file's size; what was written stays written when a later chunk is
// refused. False when the progress callback cancelled.
bool stream_hex_file_as_base64(const std::filesystem::path& path, const std::function<void(std::string_view)>& write,
                               const FileProgress& progress = {});

// The Base64 characters of a text: PEM BEGIN and END lines dropped, every character outside
// A-Z a-z 0-9 + / = removed, then checked. Throws Error with the reason: "输入为空或不包含有效的Base64字符",
// "Base64字符串中间不能包含填充符'='", "Base64字符串末尾最多只能有2个填充符'='" or
// "Base64字符串长度必须是4的倍数，当前长度：{length}".
std::string validate_and_clean_base64_input(std::string_view text);

// "Decode": the field's Base64 as upper-case hex. When cleaning removed more than blanks and line
// breaks, the outcome carries the "信息" notice with both lengths, shown before the result. Throws
// Error "请输入Base64数据", Error "Base64格式验证失败: {reason}" (shown as a format error) or Error
// "Base64解码时发生错误: {error}".
ToolOutcome decode_base64_text(std::string_view field_text);

// "F" of "Base 64 Dec", after decode_base64_text and the save dialog: its hex text written to the
// file whole or not at all, without a final line break, replacing one of that name. Returns the
// "成功" notice; throws Error "解码保存文件时发生错误: {error}".
BoxMessage save_base64_decoding(std::string_view hex_text, const std::filesystem::path& path);

}  // namespace ostrel
