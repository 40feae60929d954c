#include "core/engines/sm2_key_encoding.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include <openssl/objects.h>
#include <openssl/x509.h>

namespace ostrel {
namespace {

constexpr std::size_t SCALAR_SIZE = 32;
constexpr std::size_t POINT_SIZE = 65;

// AlgorithmIdentifier { id-ecPublicKey, SM2 curve }.
constexpr std::array<std::uint8_t, 21> SM2_ALGORITHM = {
    0x30, 0x13, 0x06, 0x07, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x02, 0x01,
    0x06, 0x08, 0x2A, 0x81, 0x1C, 0xCF, 0x55, 0x01, 0x82, 0x2D};
constexpr std::array<std::uint8_t, 3> POINT_BIT_STRING = {0x03, 0x42, 0x00};

void check_point(ByteView point) {
    if (point.size() != POINT_SIZE || point[0] != 0x04) {
        throw std::invalid_argument("an SM2 public key is a 65-byte uncompressed point");
    }
}

void append(Bytes& out, std::initializer_list<std::uint8_t> bytes) { out.insert(out.end(), bytes); }
void append(Bytes& out, ByteView bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

std::optional<std::size_t> find(ByteView haystack, ByteView needle, std::size_t bytes_after) {
    for (std::size_t at = 0; at + needle.size() + bytes_after <= haystack.size(); ++at) {
        if (std::equal(needle.begin(), needle.end(), haystack.begin() + static_cast<std::ptrdiff_t>(at))) return at;
    }
    return std::nullopt;
}

// id-ecPublicKey with the SM2 curve as its parameters, or the SM2 algorithm named directly.
bool names_sm2(const X509_ALGOR* algorithm) {
    const ASN1_OBJECT* object = nullptr;
    int parameter_type = 0;
    const void* parameter = nullptr;
    X509_ALGOR_get0(&object, &parameter_type, &parameter, algorithm);
    const int nid = OBJ_obj2nid(object);
    if (nid == NID_sm2) return true;
    return nid == NID_X9_62_id_ecPublicKey && parameter_type == V_ASN1_OBJECT &&
           OBJ_obj2nid(static_cast<const ASN1_OBJECT*>(parameter)) == NID_sm2;
}

}  // namespace

Bytes sm2_private_key_der(ByteView scalar, ByteView point) {
    if (scalar.size() != SCALAR_SIZE) throw std::invalid_argument("an SM2 private key is a 32-byte scalar");
    check_point(point);
    Bytes out;
    out.reserve(SM2_PRIVATE_KEY_DER_SIZE);
    append(out, {0x30, 0x81, 0x87, 0x02, 0x01, 0x00});
    append(out, SM2_ALGORITHM);
    append(out, {0x04, 0x6D, 0x30, 0x6B, 0x02, 0x01, 0x01, 0x04, 0x20});
    append(out, scalar);
    append(out, {0xA1, 0x44});
    append(out, POINT_BIT_STRING);
    append(out, point);
    return out;
}

Bytes sm2_public_key_der(ByteView point) {
    check_point(point);
    Bytes out;
    out.reserve(SM2_PUBLIC_KEY_DER_SIZE);
    append(out, {0x30, 0x59});
    append(out, SM2_ALGORITHM);
    append(out, POINT_BIT_STRING);
    append(out, point);
    return out;
}

std::optional<Bytes> read_sm2_private_scalar(ByteView der) {
    const unsigned char* next = der.data();
    const std::unique_ptr<PKCS8_PRIV_KEY_INFO, decltype(&PKCS8_PRIV_KEY_INFO_free)> info(
        d2i_PKCS8_PRIV_KEY_INFO(nullptr, &next, static_cast<long>(der.size())), &PKCS8_PRIV_KEY_INFO_free);
    const unsigned char* key = nullptr;
    int key_length = 0;
    const X509_ALGOR* algorithm = nullptr;
    if (!info || PKCS8_pkey_get0(nullptr, &key, &key_length, &algorithm, info.get()) != 1 || !names_sm2(algorithm)) {
        return std::nullopt;
    }
    // ECPrivateKey ::= SEQUENCE { version 1, privateKey OCTET STRING (32 bytes), ... }
    const std::uint8_t octet_string[] = {0x04, 0x20};
    const ByteView inner(key, static_cast<std::size_t>(key_length));
    const auto at = find(inner, octet_string, SCALAR_SIZE);
    if (!at) return std::nullopt;
    const auto begin = inner.begin() + static_cast<std::ptrdiff_t>(*at + 2);
    return Bytes(begin, begin + SCALAR_SIZE);
}

std::optional<Bytes> read_sm2_public_point(ByteView der) {
    const unsigned char* next = der.data();
    const std::unique_ptr<X509_PUBKEY, decltype(&X509_PUBKEY_free)> info(
        d2i_X509_PUBKEY(nullptr, &next, static_cast<long>(der.size())), &X509_PUBKEY_free);
    const unsigned char* key = nullptr;
    int key_length = 0;
    X509_ALGOR* algorithm = nullptr;
    if (!info || X509_PUBKEY_get0_param(nullptr, &key, &key_length, &algorithm, info.get()) != 1 ||
        !names_sm2(algorithm) || key_length != static_cast<int>(POINT_SIZE) || key[0] != 0x04) {
        return std::nullopt;
    }
    return Bytes(key, key + POINT_SIZE);
}

}  // namespace ostrel
