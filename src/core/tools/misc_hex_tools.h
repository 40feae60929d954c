#pragma once

#include <string>
#include <string_view>

#include "core/tools/tool_outcome.h"

// The Misc page's tools that read a field as hex bytes or write bytes as hex: LRC, ASCII and hex,
// XOR of two halves, byte-order reversal. Each takes the field's whole text and returns the result
// box's text, or throws Error with the exact text of the error box.
//
// The hex reading of these tools (not the standard one of hex_to_bytes): the text is trimmed of
// white space, nothing left is "请输入数据" (hex to ASCII: "请输入十六进制数据"); blanks, line feeds
// and carriage returns are deleted anywhere, but a tab or any other character that is not a hex
// digit is "输入数据必须为十六进制格式"; an odd digit count is "十六进制数据长度必须为偶数".
namespace ostrel {

// The XOR of all bytes as two upper-case digits ("01 02 03" gives "00").
std::string calculate_lrc(std::string_view field_text);

// Each character of the trimmed text (ASCII only, else "输入包含非ASCII字符") as two upper-case digits.
std::string ascii_to_hex(std::string_view field_text);

// The bytes as text, control characters included; bytes above 7F are refused with
// "十六进制数据无法转换为有效的ASCII字符". When a byte lies outside 20..7E the outcome carries the
// warning "结果包含不可见字符，可能不可识别", shown before the text is.
ToolOutcome hex_to_ascii(std::string_view field_text);

// The first half's bytes XOR the second half's, upper-case; a digit count that is not a multiple of
// 4 is "数据长度必须能被4整除(以便分为两个相等的部分)".
std::string symmetric_xor(std::string_view field_text);

// The digit pairs in reverse order, each pair keeping the case it was typed in.
std::string change_endian(std::string_view field_text);

}  // namespace ostrel
