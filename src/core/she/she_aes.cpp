#include "core/she/she_aes.h"

#include <algorithm>
#include <memory>
#include <string>

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include "core/engines/openssl_handles.h"
#include "core/error.h"

namespace ostrel::she {
namespace {

constexpr std::size_t AES_BLOCK = 16;

struct EvpMacFree {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
};
struct EvpMacCtxFree {
    void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
};

void require_aes128_key(ByteView key) {
    if (key.size() != AES_BLOCK) {
        throw Error("AES-128密钥必须是16字节，当前长度: " + std::to_string(key.size()));
    }
}

[[noreturn]] void fail_with_openssl_reason() { throw Error(openssl_error_text()); }

// Unpadded AES-128 encryption; OpenSSL itself refuses data that is not whole blocks.
Bytes encrypt_unpadded(const EVP_CIPHER* cipher, ByteView key, ByteView value, const unsigned char* iv) {
    require_aes128_key(key);
    EvpCipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, key.data(), iv) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
        fail_with_openssl_reason();
    }
    Bytes out(value.size() + AES_BLOCK);
    int written = 0;
    int final_written = 0;
    if (EVP_EncryptUpdate(ctx.get(), out.data(), &written, value.data(), static_cast<int>(value.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &final_written) != 1) {
        fail_with_openssl_reason();
    }
    out.resize(static_cast<std::size_t>(written + final_written));
    return out;
}

}  // namespace

Bytes encrypt_ecb(ByteView key, ByteView value) {
    return encrypt_unpadded(EVP_aes_128_ecb(), key, value, nullptr);
}

Bytes encrypt_cbc(ByteView key, ByteView value) {
    const Bytes zero_iv(AES_BLOCK, 0);
    return encrypt_cbc(key, value, zero_iv);
}

Bytes encrypt_cbc(ByteView key, ByteView value, ByteView iv) {
    if (iv.size() != AES_BLOCK) {
        throw Error("AES-CBC的IV必须是16字节，当前长度: " + std::to_string(iv.size()));
    }
    return encrypt_unpadded(EVP_aes_128_cbc(), key, value, iv.data());
}

Bytes generate_cmac(ByteView key, ByteView msg) {
    require_aes128_key(key);
    std::unique_ptr<EVP_MAC, EvpMacFree> mac(EVP_MAC_fetch(nullptr, "CMAC", nullptr));
    if (!mac) fail_with_openssl_reason();
    std::unique_ptr<EVP_MAC_CTX, EvpMacCtxFree> ctx(EVP_MAC_CTX_new(mac.get()));
    char cipher_name[] = "AES-128-CBC";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_CIPHER, cipher_name, 0),
        OSSL_PARAM_construct_end(),
    };
    Bytes tag(AES_BLOCK);
    std::size_t tag_size = 0;
    if (!ctx || EVP_MAC_init(ctx.get(), key.data(), key.size(), params) != 1 ||
        EVP_MAC_update(ctx.get(), msg.data(), msg.size()) != 1 ||
        EVP_MAC_final(ctx.get(), tag.data(), &tag_size, tag.size()) != 1) {
        fail_with_openssl_reason();
    }
    tag.resize(tag_size);
    return tag;
}

Bytes array_xor(ByteView a, ByteView b) {
    Bytes out(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i] ^ b[i];
    return out;
}

}  // namespace ostrel::she
