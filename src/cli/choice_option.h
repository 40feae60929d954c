#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

namespace ostrel::cli {

// An option whose value is one of the core's names for an enum's values ("AES", "CBC", ...);
// other text is a usage mistake. `value` keeps its default when the option is not given.
template <typename Enum, std::size_t N>
CLI::Option* add_choice(CLI::App& command, const std::string& option, Enum& value,
                        const std::array<std::pair<std::string_view, Enum>, N>& names,
                        const std::string& description) {
    std::vector<std::string> allowed;
    for (const auto& entry : names) allowed.emplace_back(entry.first);
    return command
        .add_option_function<std::string>(
            option,
            [&value, names](const std::string& text) {
                for (const auto& [name, choice] : names) {
                    if (name == text) value = choice;
                }
            },
            description)
        ->check(CLI::IsMember(allowed));
}

}  // namespace ostrel::cli
