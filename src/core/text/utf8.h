#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Code points of UTF-8 text; a byte that starts no valid sequence becomes U+FFFD,
// so text from outside (files, standard input) is always countable.
std::u32string decode_utf8(std::string_view text);

// One character of UTF-8 text read in place, as decode_utf8 reads it: its code point (U+FFFD
// for a byte that starts no valid sequence) and the number of bytes it takes (1 for such a byte).
// `at` must be inside the text.
struct Utf8Character {
    char32_t code_point;
    std::size_t length;
};
Utf8Character utf8_character_at(std::string_view text, std::size_t at);

std::string encode_utf8(std::u32string_view text);

// Number of characters decode_utf8 would give, counted in place.
std::size_t utf8_length(std::string_view text);

// The characters of UTF-8 text as they stand in it, for tools that regroup characters and must
// give back the very bytes they got: each a valid sequence, or one byte that starts none (the
// byte decode_utf8 reads as U+FFFD).
std::vector<std::string_view> utf8_characters(std::string_view text);

// Unicode white space, as a text field's trimming understands it.
bool is_unicode_space(char32_t c);
std::u32string_view trim_unicode_space(std::u32string_view text);

// A field's text as a page reads it: Unicode white space removed from both ends. Every other
// byte is kept as it is, even one that is not valid UTF-8 (text piped in from a file).
std::string trim_text(std::string_view text);

// The same without a copy: the part of `text` that trim_text keeps.
std::string_view trimmed_view(std::string_view text);

}  // namespace ostrel
