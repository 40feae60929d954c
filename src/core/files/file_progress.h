#pragma once

#include <cstdint>
#include <functional>

namespace ostrel {

// Called by a tool that streams a file after every chunk, with the bytes read so far and the
// file's size (0 when the file has no size, such as a pipe). Returning false cancels the work.
using FileProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

}  // namespace ostrel
