#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace ostrel {

// The block-cipher modes the symmetric tool offers; CFB uses 128-bit feedback.
enum class ChainMode { ECB, CBC, CFB, OFB, CTR };

inline constexpr std::array<std::pair<std::string_view, ChainMode>, 5> CHAIN_MODE_NAMES = {{
    {"ECB", ChainMode::ECB},
    {"CBC", ChainMode::CBC},
    {"CFB", ChainMode::CFB},
    {"OFB", ChainMode::OFB},
    {"CTR", ChainMode::CTR},
}};

// "ECB", "CBC", ...
constexpr std::string_view chain_mode_name(ChainMode mode) {
    for (const auto& [name, value] : CHAIN_MODE_NAMES) {
        if (value == mode) return name;
    }
    return {};
}

}  // namespace ostrel
