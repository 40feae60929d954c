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

// The key of a PKCS#8 PrivateKeyInfo or a SubjectPublicKeyInfo whose algorithm names SM2
// (id-ecPublicKey with the SM2 curve, or the SM2 algorithm 1.2.156.10197.1.301 itself), so the
// provider's own texts and those of other tools read alike: d as the 32 bytes of the inner
// ECPrivateKey's OCTET STRING, and the uncompressed point 04 || X || Y (65 bytes). Nothing for
// a key of another algorithm or curve (P-256, secp256k1, Ed25519, RSA) or bytes that are no
// such structure.
std::optional<Bytes> read_sm2_private_scalar(ByteView der);
std::optional<Bytes> read_sm2_public_point(ByteView der);

}  // namespace ostrel
