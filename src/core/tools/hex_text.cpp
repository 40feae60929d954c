/*
 * Converts between bytes and hex digits and counts the characters of a text field. Typed hex is
 * cleaned and decoded from UTF-8 before it's checked, so lengths and faults are given in
 * characters, not bytes. Both digit cases share one writer that takes its alphabet as a parameter.
 */
#include "core/tools/hex_text.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/error.h"
#include "core/tools/utf8.h"

namespace ostrel {
namespace {

bool is_hex_separator(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The range test has to come before the narrowing cast, which would turn U+0141 into 0x41, the
// digit 'A'.
int code_point_digit_value(char32_t c) { return c < 0x80 ? hex_digit_value(static_cast<char>(c)) : -1; }

[[noreturn]] void refuse(const std::string& reason) {
    throw Error("无效的十六进制字符串: " + reason);
}

// The alphabet must hold 16 characters, indexed by the high and then the low half of each byte: 2F
// gives "2f" with the lower-case one.
std::string to_hex(ByteView data, const char* digits) {
    std::string out(data.size() * 2, '0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 0x0F];
    }
    return out;
}

}  // namespace

std::string clean_hex_string(std::string_view hex_string) {
    std::string out;
    out.reserve(hex_string.size());
    for (char c : hex_string) {
        if (!is_hex_separator(c)) out.push_back(c);
    }
    return out;
}

std::string strip_blanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\n') out.push_back(c);
    }
    return out;
}

Bytes hex_to_bytes(std::string_view hex_string) {
    const std::u32string text = decode_utf8(clean_hex_string(hex_string));
    if (text.empty()) refuse("十六进制字符串为空");
    if (text.size() % 2 != 0) {
        refuse("十六进制字符串长度必须为偶数，当前长度: " + std::to_string(text.size()));
    }
    // A set lists each offending character once and in code point order: "zgzg" gives "g, z".
    std::set<char32_t> illegal;
    for (char32_t c : text) {
        if (code_point_digit_value(c) < 0) illegal.insert(c);
    }
    if (!illegal.empty()) {
        std::string listed;
        for (char32_t c : illegal) {
            if (!listed.empty()) listed += ", ";
            listed += encode_utf8(std::u32string_view(&c, 1));
        }
        refuse("包含非法字符: " + listed);
    }
    Bytes out(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(code_point_digit_value(text[2 * i]) << 4 |
                                           code_point_digit_value(text[2 * i + 1]));
    }
    return out;
}

std::string bytes_to_hex(ByteView data) { return to_hex(data, "0123456789abcdef"); }

std::string bytes_to_upper_hex(ByteView data) { return to_hex(data, "0123456789ABCDEF"); }

std::size_t counted_length(std::string_view text, CounterRule rule) {
    const std::u32string decoded = decode_utf8(text);
    const std::u32string_view trimmed = trim_unicode_space(decoded);
    // Trimming came first, so the rule matters only inside the text: "a", tab, "b" counts 2 under
    // Standard and 3 under She.
    return static_cast<std::size_t>(std::count_if(trimmed.begin(), trimmed.end(), [rule](char32_t c) {
        if (c == U' ' || c == U'\n') return false;
        if (rule == CounterRule::Standard && (c == U'\r' || c == U'\t')) return false;
        return true;
    }));
}

std::string length_counter_text(std::string_view text, CounterRule rule) {
    char label[32];
    // Two digits are the minimum width, not a limit, and even the largest 64-bit count fits the
    // buffer.
    std::snprintf(label, sizeof label, "[%02zu]", counted_length(text, rule));
    return label;
}

}  // namespace ostrel
