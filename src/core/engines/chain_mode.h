#pragma once

#include "core/name_table.h"

namespace ostrel {

// The block-cipher modes the symmetric tool offers; CFB uses 128-bit feedback.
enum class ChainMode { ECB, CBC, CFB, OFB, CTR };

inline constexpr auto CHAIN_MODE_NAMES = name_table<ChainMode>("不支持的模式: ", {
    {"ECB", ChainMode::ECB},
    {"CBC", ChainMode::CBC},
    {"CFB", ChainMode::CFB},
    {"OFB", ChainMode::OFB},
    {"CTR", ChainMode::CTR},
});

}  // namespace ostrel
