#pragma once

#include <string>
#include <string_view>

#include "core/bytes.h"

// Base64 of RFC 4648: alphabet A-Z, a-z, 0-9, "+", "/", "=" padding, no line breaks. The one
// codec of the product.
namespace ostrel {

std::string base64_encode(ByteView data);

// The same text appended to `out`: for encoding piece by piece, every piece but the last a
// multiple of 3 bytes long, without a copy of each piece's text.
void base64_encode_append(ByteView data, std::string& out);

// Strict decoding of a whole Base64 text: a length that is a multiple of 4, only the alphabet,
// at most two "=" and only at the end. Throws Error "无效的Base64文本: {reason}" otherwise.
Bytes base64_decode(std::string_view text);

}  // namespace ostrel
