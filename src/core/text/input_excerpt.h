#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How a refusal quotes what the user gave: never whole and never raw. A value can be megabytes
// long or hold terminal escape sequences, and a key's characters must not reach a message at all:
// refusals about a key name the field and the position instead of quoting it.

namespace ostrel {

// At most this many characters of a value are quoted.
inline constexpr std::size_t EXCERPT_CHARACTERS = 32;

// Whether a character shows as itself: not a control character, not white space other than the
// blank, not an invisible format or direction mark, and not U+FFFD, which stands for a byte that
// is not UTF-8.
bool is_visible_character(char32_t c);

// A character's code: "U+001B", "U+4E2D".
std::string character_code(char32_t c);

// A character as a refusal shows it: itself when visible, otherwise its code.
std::string visible_character(char32_t c);

// The beginning of a value as a refusal quotes it: its first `limit` characters, each as
// visible_character shows it, followed by "…" when the value goes on.
std::string input_excerpt(std::string_view text, std::size_t limit = EXCERPT_CHARACTERS);

}  // namespace ostrel
