#pragma once

#include <string>
#include <string_view>

#include "core/bytes.h"

// The textual encoding of RFC 7468 for the key texts the product writes itself.
namespace ostrel {

// "-----BEGIN {label}-----", the Base64 of `der` in lines of 64 characters, and
// "-----END {label}-----", each line ended by a line feed except the last one.
std::string pem_armour(std::string_view label, ByteView der);

// The bytes inside an armoured text: every line that does not start with five hyphens, with
// surrounding white space removed, joined and read as Base64. Throws Error
// "无效的Base64文本: {reason}" when the joined lines are not Base64.
Bytes pem_body(std::string_view text);

}  // namespace ostrel
