#include "fuzz/support/fuzz_checks.h"

#include <cstdio>
#include <cstdlib>

#include "core/text/hex_text.h"
#include "core/text/utf8.h"

namespace ostrel::fuzz {

void fail(std::string_view property) {
    std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(property.size()), property.data());
    std::abort();
}

bool is_upper_hex(std::string_view text) {
    for (char c : text) {
        if (hex_digit_value(c) < 0 || (c >= 'a' && c <= 'f')) return false;
    }
    return true;
}

bool is_valid_utf8(std::string_view text) {
    // The decoder turns every byte that starts no valid sequence into U+FFFD, which encodes to
    // other bytes: the text survives the round trip exactly when it was valid.
    return encode_utf8(decode_utf8(text)) == text;
}

void require_user_message(const Error& refusal) {
    const std::string_view message = refusal.what();
    require(!message.empty(), "a refusal with an empty message");
    require(is_valid_utf8(message), "a refusal whose message is not UTF-8");
}

}  // namespace ostrel::fuzz
