#include "core/tools/misc_text_tools.h"

#include <algorithm>
#include <vector>

#include "core/error.h"
#include "core/error_prefix.h"
#include "core/tools/hex_text.h"
#include "core/tools/utf8.h"

namespace ostrel {
namespace {

bool is_ascii(char32_t c) { return c < 0x80; }

std::string text_of(std::u32string_view characters) { return encode_utf8(characters); }

// The field's characters without any white space; "请输入数据" when the field holds none.
std::u32string compact_characters(std::string_view field_text) {
    std::u32string characters = decode_utf8(trim_text(field_text));
    if (characters.empty()) throw Error("请输入数据");
    std::erase_if(characters, is_unicode_space);
    return characters;
}

// Upper case for ASCII letters only: these tools are for hex text, and a full Unicode case
// mapping could change a pair's length.
char32_t ascii_upper(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

// The characters in upper-case pairs, a "0" put in front of an odd count.
std::vector<std::string> upper_case_pairs(std::string_view field_text) {
    std::u32string characters = compact_characters(field_text);
    if (characters.size() % 2 != 0) characters.insert(characters.begin(), U'0');
    std::transform(characters.begin(), characters.end(), characters.begin(), ascii_upper);
    std::vector<std::string> pairs;
    pairs.reserve(characters.size() / 2);
    for (std::size_t i = 0; i < characters.size(); i += 2) {
        pairs.push_back(text_of(std::u32string_view(characters).substr(i, 2)));
    }
    return pairs;
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += separator;
        out += item;
    }
    return out;
}

// Every occurrence of `pattern` removed in one pass from left to right.
std::string without_all(std::string_view text, std::string_view pattern) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, from)) {
        out.append(text.substr(from, at - from));
        from = at + pattern.size();
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace

std::string convert_to_c_array(std::string_view field_text) {
    const std::u32string characters = compact_characters(field_text);
    // Groups: two ASCII characters, or one other character, or one ASCII character at the very end.
    std::vector<std::u32string_view> groups;
    const std::u32string_view text(characters);
    std::size_t position = 0;  // what the characters before count: ASCII 1 each, others 2 each
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        if (is_ascii(text[i]) && i + 1 < text.size()) {
            if (!is_ascii(text[i + 1])) {
                throw Error("位置冲突: ASCII字符 '" + text_of(text.substr(i, 1)) + "' 在位置 " +
                            std::to_string(position) + " 处无法与中文字符 '" + text_of(text.substr(i + 1, 1)) + "' 配对");
            }
            length = 2;
        }
        groups.push_back(text.substr(i, length));
        position += is_ascii(text[i]) ? length : 2;
        i += length;
    }
    return with_error_prefix("转换为C数组时发生错误: ", [&] {
        std::vector<std::string> items;
        items.reserve(groups.size());
        for (std::u32string_view group : groups) items.push_back("0x" + text_of(group));
        return joined(items, ", ");
    });
}

std::string convert_to_c_string(std::string_view field_text) {
    const std::u32string characters = compact_characters(field_text);
    std::size_t ascii_run = 0;
    for (std::size_t i = 0; i <= characters.size(); ++i) {
        if (i < characters.size() && is_ascii(characters[i])) {
            ++ascii_run;
            continue;
        }
        if (ascii_run % 2 != 0) {
            throw Error("数据长度错误: ASCII字符数量为奇数(" + std::to_string(ascii_run) + ")，无法配对");
        }
        ascii_run = 0;
    }
    return with_error_prefix("转换为C字符串时发生错误: ", [&] {
        std::string out;
        const std::u32string_view text(characters);
        for (std::size_t i = 0; i < text.size();) {
            // Every ASCII run has an even length, so an ASCII character always starts a pair here.
            const std::size_t length = is_ascii(text[i]) ? 2 : 1;
            out += "\\x" + text_of(text.substr(i, length));
            i += length;
        }
        return out;
    });
}

std::string without_hex_prefixes(std::string_view text) {
    return without_all(without_all(without_all(text, "0x"), "0X"), "\\x");
}

std::string remove_hex_prefix(std::string_view field_text) {
    const std::string text = text_of(compact_characters(field_text));
    return with_error_prefix("移除前缀时发生错误: ", [&] {
        const bool has_prefix = text.find("0x") != std::string::npos || text.find("0X") != std::string::npos ||
                                text.find("\\x") != std::string::npos;
        if (!has_prefix) return text;
        std::string digits;
        for (char c : without_hex_prefixes(text)) {
            if (hex_digit_value(c) >= 0) digits.push_back(static_cast<char>(ascii_upper(static_cast<unsigned char>(c))));
        }
        return digits;
    });
}

std::string format_with_comma_dot(std::string_view field_text) {
    const std::vector<std::string> pairs = upper_case_pairs(field_text);
    return with_error_prefix("格式化数据时发生错误: ", [&] {
        std::string out = pairs.front();
        for (std::size_t i = 1; i < pairs.size(); ++i) out += (i == 1 ? "," : ".") + pairs[i];
        return out;
    });
}

std::string format_with_space(std::string_view field_text) {
    const std::vector<std::string> pairs = upper_case_pairs(field_text);
    return with_error_prefix("格式化数据时发生错误: ", [&] { return joined(pairs, " "); });
}

}  // namespace ostrel
