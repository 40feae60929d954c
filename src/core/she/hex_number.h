#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ostrel::she {

// A number typed as hexadecimal text, of any size. Only what the SHE fields need is kept:
// the low 64 bits and whether the value goes beyond them.
struct HexNumber {
    bool negative = false;
    std::uint64_t magnitude = 0;  // low 64 bits of the absolute value
    bool beyond_64_bits = false;

    // The value, held at the int64 limits when it is larger: every such value is out of
    // range for a slot number or a counter anyway.
    std::int64_t saturated() const;
    // The value modulo 2^64 in two's complement: its low bits are those of the true value,
    // which is all a flag field uses.
    std::int64_t wrapped() const;
};

// Reads text such as "14", "0x0D", "-1F", "FF_FF": an optional sign, an optional 0x or 0X
// prefix, then hexadecimal digits in either case with single underscores between digits.
// The caller trims the text first. Anything else gives nullopt.
std::optional<HexNumber> read_hex_number(std::string_view text);

}  // namespace ostrel::she
