#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/name_table.h"

// Ways to read several inputs of a tool out of one fuzzer input.
namespace ostrel::fuzz {

// The text as `count` fields separated by NUL bytes: fields that are missing are empty, and the
// last one takes the rest, NUL bytes included.
std::vector<std::string_view> split_fields(std::string_view text, std::size_t count);

// One of a name table's values, picked by a byte of the input.
template <typename Value, std::size_t N>
Value pick(const NameTable<Value, N>& table, std::uint8_t byte) {
    return (table.begin() + byte % N)->second;
}

// The first byte of the text (0 when empty), removed from it: the choice of a multi-purpose target.
std::uint8_t take_selector(std::string_view& text);

}  // namespace ostrel::fuzz
