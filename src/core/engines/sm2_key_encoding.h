#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/bytes.h"

// The DER layouts of SM2 keys written by the key provider: a PKCS#8 PrivateKeyInfo holding an
// RFC 5915 ECPrivateKey (138 bytes, no [0] parameters) and a SubjectPublicKeyInfo (91 bytes),
// both naming id-ecPublicKey and the SM2 curve 1.2.156.10197.1.301.
namespace ostrel {

inline constexpr std::size_t SM2_PRIVATE_KEY_DER_SIZE = 138;
inline constexpr std::size_t SM2_PUBLIC_KEY_DER_SIZE = 91;

// `scalar` is d as 32 bytes, `point` the uncompressed point 04 || X || Y (65 bytes).
Bytes sm2_private_key_der(ByteView scalar, ByteView point);
Bytes sm2_public_key_der(ByteView point);

// Where a key text's bytes hold the key, found as the SM2 engine finds it rather than by a full
// DER reading, so the provider's own texts and other PKCS#8 / SubjectPublicKeyInfo texts of the
// SM2 curve are read alike: the 32 bytes after the first 04 20 (OCTET STRING of 32 bytes) with
// 32 bytes left, and the 65 bytes from the 04 of the first 03 42 00 04 (BIT STRING of an
// uncompressed point). Nothing when there is no such place.
std::optional<Bytes> find_private_scalar(ByteView der);
std::optional<Bytes> find_public_point(ByteView der);

}  // namespace ostrel
