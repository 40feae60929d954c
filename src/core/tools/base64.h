#pragma once

#include <string>
#include <string_view>

#include "core/bytes.h"

// Base64 of RFC 4648: alphabet A-Z, a-z, 0-9, "+", "/", "=" padding, no line breaks. The one
// codec of the product.
namespace ostrel {

std::string base64_encode(ByteView data);

// Strict decoding of a whole Base64 text: a length that is a multiple of 4, only the alphabet,
// at most two "=" and only at the end. Throws Error "无效的Base64文本: {reason}" otherwise.
Bytes base64_decode(std::string_view text);

}  // namespace ostrel
