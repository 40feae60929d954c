#pragma once

#include <cstddef>

#include "core/bytes.h"

namespace ostrel {

// PRNG: OpenSSL's cryptographically secure generator. TRNG: the operating system's own
// random source (getrandom, BCryptGenRandom or getentropy).
enum class RandomSource { PRNG, TRNG };

// n random bytes from the source; throws Error with the source's reason when it fails.
Bytes random_bytes(RandomSource source, std::size_t n);

}  // namespace ostrel
