#pragma once

#include <string>
#include <string_view>

// The Misc page's tools that regroup the characters of a field without reading them as bytes:
// C array and C string notation, prefix removal, the two display formats. Each trims the field's
// text ("请输入数据" when nothing is left), removes every white-space character (Unicode white
// space, anywhere), and counts characters, not bytes. Each returns the result box's text or throws
// Error with the exact text of the error box.
namespace ostrel {

// Pairs of ASCII characters and single other characters as "0x.." items joined by ", ":
// "1234567" gives "0x12, 0x34, 0x56, 0x7", "12中34" gives "0x12, 0x中, 0x34". An ASCII character
// followed by another character before it is paired is "位置冲突: ASCII字符 '{char}' 在位置
// {position} 处无法与中文字符 '{next}' 配对", the position counting ASCII characters as 1 and
// others as 2.
std::string convert_to_c_array(std::string_view field_text);

// "\x" before each pair of ASCII characters and before each other character: "12中34" gives
// "\x12\x中\x34". A run of ASCII characters of odd length is "数据长度错误: ASCII字符数量为奇数({count})，无法配对".
std::string convert_to_c_string(std::string_view field_text);

// With a "0x", "0X" or "\x" in the text: those removed and only the hex digits kept, upper-case
// ("0x12, 0x34" gives "1234"). Without one, the text without its white space, unchanged.
std::string remove_hex_prefix(std::string_view field_text);

// Every "0x", then every "0X", then every "\x" removed, each in one pass from left to right (so
// "00xx" keeps "0x"): the prefix removal above and the hex test of the BIN file tool.
std::string without_hex_prefixes(std::string_view text);

// The characters in pairs (a "0" put in front of an odd count), each pair upper-case; no check
// that they are hex digits. Comma and dot: "0A,BC.DE" (the first pair, a comma, the others joined
// by dots); space: "0A BC DE".
std::string format_with_comma_dot(std::string_view field_text);
std::string format_with_space(std::string_view field_text);

}  // namespace ostrel
