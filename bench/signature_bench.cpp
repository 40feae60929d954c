// Signatures side by side with OpenSSL in one run: SM2 raw signing and checking against
// OpenSSL's own SM2 over the same 32-byte e, the curve arithmetic's scalar multiplication
// against EC_POINT_mul on P-256, and RSA-2048 through the workbench's PEM-text interface against
// OpenSSL with a key already loaded.
#include <benchmark/benchmark.h>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/rsa.h>

#include <stdexcept>

#include "core/engines/big_number.h"
#include "core/engines/openssl_handles.h"
#include "core/engines/pem_keys.h"
#include "core/engines/prime_curve.h"
#include "core/engines/rsa_signature.h"
#include "core/engines/sm2_crypto_provider.h"
#include "core/engines/sm2_signature.h"

namespace {

using ostrel::BigNumber;
using ostrel::Bytes;

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

struct Sm2Fixture {
    BigNumber d;
    ostrel::CurvePoint public_point;
    ostrel::EvpPkeyPtr key;  // the same key for OpenSSL
    Bytes e = Bytes(32, 0x5A);

    Sm2Fixture() {
        const ostrel::KeyPairText hex = ostrel::sm2_provider().generate_keypair();
        const ostrel::KeyPairText pem = ostrel::SM2CryptoProvider::_hex_to_pem(hex.private_key, hex.public_key);
        d = BigNumber::from_hex(hex.private_key);
        public_point = ostrel::AffinePoint{BigNumber::from_hex(hex.public_key.substr(0, 64)),
                                           BigNumber::from_hex(hex.public_key.substr(64))};
        key = ostrel::read_private_key_pem(pem.private_key);
    }
};

const Sm2Fixture& sm2() {
    static const Sm2Fixture fixture;
    return fixture;
}

void our_sm2_sign(benchmark::State& state) {
    const BigNumber e = BigNumber::from_bytes(sm2().e);
    for (auto _ : state) benchmark::DoNotOptimize(ostrel::sm2_sign_raw(sm2().d, e));
}

void openssl_sm2_sign(benchmark::State& state) {
    const ostrel::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, sm2().key.get(), nullptr));
    require(ctx && EVP_PKEY_sign_init(ctx.get()) == 1, "SM2 sign init");
    Bytes signature(80);
    for (auto _ : state) {
        std::size_t size = signature.size();
        require(EVP_PKEY_sign(ctx.get(), signature.data(), &size, sm2().e.data(), sm2().e.size()) == 1, "SM2 sign");
    }
}

void our_sm2_verify(benchmark::State& state) {
    const BigNumber e = BigNumber::from_bytes(sm2().e);
    const Bytes signature = ostrel::sm2_sign_raw(sm2().d, e);
    for (auto _ : state) require(ostrel::sm2_verify_raw(sm2().public_point, e, signature), "our SM2 verify");
}

void openssl_sm2_verify(benchmark::State& state) {
    const ostrel::EvpPkeyCtxPtr sign_ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, sm2().key.get(), nullptr));
    Bytes signature(80);
    std::size_t size = signature.size();
    require(EVP_PKEY_sign_init(sign_ctx.get()) == 1 &&
                EVP_PKEY_sign(sign_ctx.get(), signature.data(), &size, sm2().e.data(), sm2().e.size()) == 1,
            "SM2 sign");
    const ostrel::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, sm2().key.get(), nullptr));
    require(ctx && EVP_PKEY_verify_init(ctx.get()) == 1, "SM2 verify init");
    for (auto _ : state) {
        require(EVP_PKEY_verify(ctx.get(), signature.data(), size, sm2().e.data(), sm2().e.size()) == 1, "SM2 verify");
    }
}

// k * P on P-256 for a point other than the generator, and k * G.
void our_scalar_mult(benchmark::State& state, bool generator) {
    const ostrel::PrimeCurve& curve = ostrel::secp256r1_curve();
    const BigNumber k = BigNumber::random_between(2, curve.n - BigNumber(1));
    const ostrel::CurvePoint p = generator ? curve.generator() : ostrel::scalar_mult(12345, curve.generator(), curve);
    for (auto _ : state) benchmark::DoNotOptimize(ostrel::scalar_mult(k, p, curve));
}

void openssl_scalar_mult(benchmark::State& state, bool generator) {
    const ostrel::EcGroupPtr group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    const BigNumber k = BigNumber::random_between(2, ostrel::secp256r1_curve().n - BigNumber(1));
    const ostrel::EcPointPtr p(EC_POINT_new(group.get()));
    require(EC_POINT_mul(group.get(), p.get(), BigNumber(12345).get(), nullptr, nullptr, nullptr) == 1, "P");
    const ostrel::EcPointPtr result(EC_POINT_new(group.get()));
    BN_CTX* ctx = ostrel::big_number_scratch();
    for (auto _ : state) {
        const int done = generator ? EC_POINT_mul(group.get(), result.get(), k.get(), nullptr, nullptr, ctx)
                                   : EC_POINT_mul(group.get(), result.get(), nullptr, p.get(), k.get(), ctx);
        require(done == 1, "EC_POINT_mul");
        BigNumber x, y;  // both sides hand out affine coordinates
        require(EC_POINT_get_affine_coordinates(group.get(), result.get(), x.get(), y.get(), ctx) == 1, "affine");
        benchmark::DoNotOptimize(x.get());
    }
}

const ostrel::KeyPairText& rsa_key() {
    static const ostrel::KeyPairText key = ostrel::generate_rsa_key(2048, 65537);
    return key;
}

const Bytes MESSAGE(64, 0x33);

void our_rsa_sign(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ostrel::rsa_sign({}, rsa_key().private_key, MESSAGE));
}

void our_rsa_verify(benchmark::State& state) {
    const Bytes signature = ostrel::rsa_sign({}, rsa_key().private_key, MESSAGE);
    for (auto _ : state) require(ostrel::rsa_verify({}, rsa_key().public_key, MESSAGE, signature), "RSA verify");
}

void openssl_rsa_sign(benchmark::State& state) {
    const ostrel::EvpPkeyPtr key = ostrel::read_private_key_pem(rsa_key().private_key);
    Bytes signature(256);
    for (auto _ : state) {
        const ostrel::EvpMdCtxPtr ctx(EVP_MD_CTX_new());
        std::size_t size = signature.size();
        require(EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
                    EVP_DigestSign(ctx.get(), signature.data(), &size, MESSAGE.data(), MESSAGE.size()) == 1,
                "RSA sign");
    }
}

void openssl_rsa_verify(benchmark::State& state) {
    const ostrel::EvpPkeyPtr key = ostrel::read_public_key_pem(rsa_key().public_key);
    const Bytes signature = ostrel::rsa_sign({}, rsa_key().private_key, MESSAGE);
    for (auto _ : state) {
        const ostrel::EvpMdCtxPtr ctx(EVP_MD_CTX_new());
        require(EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
                    EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), MESSAGE.data(), MESSAGE.size()) == 1,
                "RSA verify");
    }
}

}  // namespace

BENCHMARK(our_sm2_sign)->Unit(benchmark::kMicrosecond);
BENCHMARK(openssl_sm2_sign)->Unit(benchmark::kMicrosecond);
BENCHMARK(our_sm2_verify)->Unit(benchmark::kMicrosecond);
BENCHMARK(openssl_sm2_verify)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(our_scalar_mult, p256_point, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openssl_scalar_mult, p256_point, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(our_scalar_mult, p256_generator, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openssl_scalar_mult, p256_generator, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(our_rsa_sign)->Unit(benchmark::kMicrosecond);
BENCHMARK(openssl_rsa_sign)->Unit(benchmark::kMicrosecond);
BENCHMARK(our_rsa_verify)->Unit(benchmark::kMicrosecond);
BENCHMARK(openssl_rsa_verify)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
