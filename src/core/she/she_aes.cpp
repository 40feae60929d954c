#include "core/she/she_aes.h"

#include <algorithm>
#include <string>

#include <openssl/evp.h>

#include "core/engines/aes_cipher.h"
#include "core/engines/cmac.h"
#include "core/engines/openssl_handles.h"
#include "core/error.h"

namespace ostrel::she {
namespace {

constexpr std::size_t AES_BLOCK = 16;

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

Bytes generate_cmac(ByteView key, ByteView msg) { return CustomAES128CMAC().cmac(key, msg); }

Bytes array_xor(ByteView a, ByteView b) {
    Bytes out(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i] ^ b[i];
    return out;
}

Bytes decrypt_ecb(ByteView key, ByteView value) {
    require_aes128_key(key);
    return AesCipher(ChainMode::ECB, key, {}).decrypt(value);
}

Bytes decrypt_cbc(ByteView key, ByteView value) {
    require_aes128_key(key);
    const Bytes zero_iv(AES_BLOCK, 0);
    return AesCipher(ChainMode::CBC, key, zero_iv).decrypt(value);
}

}  // namespace ostrel::she
