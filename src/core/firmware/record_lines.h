#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

// The lines of a text image file (Intel HEX, S-record), read without holding the text.
namespace ostrel {

// Hands each line of `in` to `line` with its number, counted from 1: LF, CR LF and a lone CR each
// end a line; a UTF-8 byte-order mark at the start is skipped; blanks around a line are left for
// the reader. A line longer than `longest` characters cannot be a record: Error
// "第{n}行：{too_long}" before it is buffered any further. A failed read throws Error
// "读取文件时出错" (or out of the stream itself).
void for_each_record_line(std::istream& in, std::size_t longest, std::string_view too_long,
                          const std::function<void(std::string_view line, std::size_t number)>& line);

// Error "第{n}行：{reason}".
[[noreturn]] void refuse_record_line(std::size_t number, std::string_view reason);

// Decodes pairs of hex digits (either case) into `out`, which holds digits.size() / 2 bytes; false
// when a character is no hex digit. The caller checks that the number of digits is even.
bool decode_record_digits(std::string_view digits, std::uint8_t* out);

// The line without the blanks (space, tab, vertical tab, form feed) around it.
std::string_view without_blanks_around(std::string_view line);

}  // namespace ostrel
