#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace ostrel::testing {

// Runs `call` in a child process whose files may not grow beyond `limit` bytes, with SIGXFSZ
// ignored, so that a write past the limit fails (EFBIG) as it would on a full disk. Returns the
// text of the call's refusal, or "(accepted)" when it returned. The test process itself is not
// limited, so its own output and files are unaffected.
std::string refusal_text_with_file_size_limit(std::size_t limit, const std::function<void()>& call);

}  // namespace ostrel::testing
