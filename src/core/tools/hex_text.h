#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/bytes.h"

namespace ostrel {

// Removes every blank, line feed, carriage return and tab, wherever it stands.
std::string clean_hex_string(std::string_view hex_string);

// The standard conversion of typed hex text; throws Error
// "无效的十六进制字符串: {reason}" naming the first rule the text breaks.
Bytes hex_to_bytes(std::string_view hex_string);

// Two lower-case digits per byte, no separators.
std::string bytes_to_hex(ByteView data);
std::string bytes_to_upper_hex(ByteView data);

// Which characters a length counter ignores inside the trimmed text: the SHE page
// ignores only blanks and line feeds, every other page also carriage returns and tabs.
enum class CounterRule { Standard, She };

// Number of characters a length counter reports for a field's text.
std::size_t counted_length(std::string_view text, CounterRule rule = CounterRule::Standard);

// The counter label: "[00]", "[06]", "[150]".
std::string length_counter_text(std::string_view text, CounterRule rule = CounterRule::Standard);

}  // namespace ostrel
