#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"

// What every fuzz target checks besides "no crash", shared by the libFuzzer build and the
// corpus replay. A broken property aborts the run, so the fuzzer keeps the input as a crash and
// the replay names the file.
namespace ostrel::fuzz {

// Reports the broken property on standard error and aborts (the replay then names the file).
[[noreturn]] void fail(std::string_view property);

inline void require(bool holds, std::string_view property) {
    if (!holds) fail(property);
}

// Whether text is valid UTF-8 throughout.
bool is_valid_utf8(std::string_view text);

// A refusal as a user sees it: an ostrel::Error whose message is non-empty, valid UTF-8.
void require_user_message(const Error& refusal);

// Runs `step`: true when it returns, false when it refuses with a proper ostrel::Error. Any other
// exception breaks the property "every refusal is an Error with a message".
template <typename Step>
bool accepted(Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const Error& refusal) {
        require_user_message(refusal);
        return false;
    } catch (const std::exception& other) {
        fail(std::string("a refusal that is no ostrel::Error: ") + other.what());
    }
}

// The fuzzer's bytes as text.
inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace ostrel::fuzz
