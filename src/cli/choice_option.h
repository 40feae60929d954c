#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <CLI/CLI.hpp>

namespace ostrel::cli {

// Restricts an enum option to the names the core gives its values ("AES", "CBC", ...).
template <typename Enum, std::size_t N>
CLI::CheckedTransformer choice_of(const std::array<std::pair<std::string_view, Enum>, N>& names) {
    std::map<std::string, Enum> choices;
    for (const auto& [name, value] : names) choices.emplace(name, value);
    return CLI::CheckedTransformer(choices);
}

}  // namespace ostrel::cli
