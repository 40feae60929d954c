#pragma once

#include <string_view>
#include <utility>

// The one way a tool wraps a step's failure in its page's prefix ("加密失败: {error}").

namespace ostrel {

// Called from inside a catch handler: throws Error "{prefix}{reason}" for the exception being
// handled. The policy, the same for every tool:
// - ostrel::Error: its text is the reason, and the new Error is shown as it was;
// - std::bad_alloc: the reason is "内存不足", so input too large for memory is a refusal, not an
//   abort of the program;
// - any other std::exception (the standard library's and OpenSSL wrappers' failures): its what();
// - a reason that already begins with the prefix is not prefixed again;
// - anything else is not ours to explain and is rethrown unchanged.
[[noreturn]] void rethrow_with_prefix(std::string_view prefix);

// Runs `step` and returns its result; a failure becomes Error "{prefix}{reason}" as above.
template <typename Step>
auto with_error_prefix(std::string_view prefix, Step&& step) -> decltype(std::forward<Step>(step)()) {
    try {
        return std::forward<Step>(step)();
    } catch (...) {
        rethrow_with_prefix(prefix);
    }
}

}  // namespace ostrel
