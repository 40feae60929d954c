#include "core/tools/signature_tool.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "core/box_titles.h"
#include "core/engines/big_number.h"
#include "core/engines/custom_ecdsa_secp256r1.h"
#include "core/engines/custom_ecdsa_sm2p256v1.h"
#include "core/engines/custom_eddsa_curve25519.h"
#include "core/engines/ecdsa_der.h"
#include "core/engines/rsa_signature.h"
#include "core/error.h"
#include "core/error_prefix.h"
#include "core/text/hex_text.h"
#include "core/text/input_excerpt.h"
#include "core/text/utf8.h"

namespace ostrel {
namespace {

// A field read as a whole decimal number (white space around it and a sign allowed); values
// beyond long long are clamped, as they match no choice either.
std::optional<long long> whole_number(std::string_view text) {
    std::string digits = trim_text(text);
    if (!digits.empty() && digits.front() == '+') digits.erase(0, 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.erase(0, 1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    long long value = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc()) value = LLONG_MAX;
    return negative ? -value : value;
}

// 2048 SHA-256, 3072 SHA-384, 4096 SHA-512, anything else SHA-256: the rule of the hash label
// and of the firmware signing digest alike.
DigestAlgorithm rsa_digest_for_key_size(long long bits) {
    if (bits == 3072) return DigestAlgorithm::SHA384;
    if (bits == 4096) return DigestAlgorithm::SHA512;
    return DigestAlgorithm::SHA256;
}

int digest_size(DigestAlgorithm digest) {
    switch (digest) {
        case DigestAlgorithm::SHA384: return 48;
        case DigestAlgorithm::SHA512: return 64;
        default: return 32;
    }
}

// The salt value as a length in bytes; a text that is no whole number gives the digest's length.
int pss_salt_length(std::string_view salt_text, DigestAlgorithm digest) {
    const std::optional<long long> value = whole_number(salt_text);
    if (!value || *value < 0) return digest_size(digest);
    if (*value > INT_MAX) throw Error("PSS盐长度过大: " + input_excerpt(trim_text(salt_text)));
    return static_cast<int>(*value);
}

RsaSignatureScheme rsa_scheme(const SignatureSettings& settings, DigestAlgorithm digest, int salt_length) {
    return {settings.scheme == SignatureScheme::RSA_PSS ? RsaPadding::PSS : RsaPadding::PKCS1_V1_5, digest,
            salt_length};
}

RsaSignatureScheme rsa_signing_scheme(const SignatureSettings& settings, std::string_view private_key_text,
                                      SignatureUse use) {
    if (use == SignatureUse::FirmwareImage) {
        const DigestAlgorithm digest = rsa_digest_for_key_size(rsa_private_key_bits(private_key_text));
        return rsa_scheme(settings, digest, digest_size(digest));
    }
    const DigestAlgorithm digest = RSA_HASH_NAMES.value_of(settings.hash_name);
    return rsa_scheme(settings, digest, pss_salt_length(settings.salt_text, digest));
}

constexpr const char* SIGNING_FIELDS_MISSING = "请先生成密钥并输入待签名消息";
constexpr const char* VERIFICATION_FIELDS_MISSING = "请确保已生成密钥、输入原始消息和数字签名";
constexpr const char* VERIFICATION_NOT_HEX = "消息和签名必须是有效的十六进制格式";

bool is_rsa(SignatureScheme scheme) { return scheme == SignatureScheme::RSA_PKCS1 || scheme == SignatureScheme::RSA_PSS; }

void check_chosen_hash(const SignatureSettings& settings, std::string_view hash_name) {
    if (settings.hash_by_name) check_signature_hash_name(settings.scheme, settings.curve, hash_name);
}

std::string_view signing_failure_prefix(SignatureScheme scheme) {
    switch (scheme) {
        case SignatureScheme::ECDSA: return "ECDSA签名失败: ";
        case SignatureScheme::EdDSA: return "EdDSA签名失败: ";
        default: return "签名生成失败: ";
    }
}

// What the key length field holds for a key of its own size; empty for an unreadable RSA key.
std::string key_length_text_of(SignatureScheme scheme, std::string_view key_text) {
    if (scheme != SignatureScheme::RSA_PKCS1 && scheme != SignatureScheme::RSA_PSS) {
        return std::string(CURVE_KEY_LENGTH_TEXT);
    }
    try {
        return std::to_string(rsa_private_key_bits(key_text));
    } catch (const Error&) {
    }
    try {
        return std::to_string(rsa_public_key_bits(key_text));
    } catch (const Error&) {
    }
    return "";
}

}  // namespace

Bytes sign_bytes(const SignatureSettings& settings, std::string_view private_key_text, ByteView message,
                 SignatureUse use) {
    check_chosen_hash(settings, settings.hash_name);
    switch (settings.scheme) {
        case SignatureScheme::RSA_PKCS1:
        case SignatureScheme::RSA_PSS:
            return rsa_sign(rsa_signing_scheme(settings, private_key_text, use), private_key_text, message);
        case SignatureScheme::ECDSA:
            if (settings.curve == SignatureCurve::sm2p256v1) return CustomECDSA_SM2P256V1().sign(private_key_text, message);
            if (use != SignatureUse::Message) {
                return CustomECDSA_secp256r1().sign_raw(private_key_text, message, settings.hash_name);
            }
            return CustomECDSA_secp256r1().sign(private_key_text, message, settings.hash_name);
        case SignatureScheme::EdDSA:
            return CustomEdDSA_Curve25519().sign(private_key_text, message);
    }
    throw Error("未知的算法类型");
}

bool verify_bytes(const SignatureSettings& settings, std::string_view public_key_text, ByteView message,
                  ByteView signature, SignatureUse use) {
    check_chosen_hash(settings, is_rsa(settings.scheme) ? settings.verify_hash_name : settings.hash_name);
    switch (settings.scheme) {
        case SignatureScheme::RSA_PKCS1:
        case SignatureScheme::RSA_PSS: {
            const DigestAlgorithm digest = RSA_HASH_NAMES.value_of(settings.verify_hash_name);
            const RsaSignatureScheme scheme = rsa_scheme(settings, digest, pss_salt_length(settings.salt_text, digest));
            return rsa_verify(scheme, public_key_text, message, signature);
        }
        case SignatureScheme::ECDSA:
            if (settings.curve == SignatureCurve::sm2p256v1) {
                return CustomECDSA_SM2P256V1().verify(public_key_text, message, signature);
            }
            if (use != SignatureUse::Message) {
                if (signature.size() != 2 * ECC_BYTES) return false;
                const Bytes der = encode_r_s_as_der(signature.first(ECC_BYTES), signature.subspan(ECC_BYTES));
                return CustomECDSA_secp256r1().verify(public_key_text, message, der, settings.hash_name);
            }
            return CustomECDSA_secp256r1().verify(public_key_text, message, signature, settings.hash_name);
        case SignatureScheme::EdDSA:
            return CustomEdDSA_Curve25519().verify(public_key_text, message, signature);
    }
    return false;
}

void check_signature_public_key(const SignatureSettings& settings, std::string_view public_key_text) {
    const std::string key = trim_text(public_key_text);
    switch (settings.scheme) {
        case SignatureScheme::RSA_PKCS1:
        case SignatureScheme::RSA_PSS: rsa_public_key_bits(key); return;
        case SignatureScheme::ECDSA:
            if (settings.curve == SignatureCurve::sm2p256v1) {
                CustomECDSA_SM2P256V1().check_public_key(key);
            } else {
                CustomECDSA_secp256r1().check_public_key(key);
            }
            return;
        case SignatureScheme::EdDSA: CustomEdDSA_Curve25519().check_public_key(key); return;
    }
}

void check_signature_hash_name(SignatureScheme scheme, SignatureCurve curve, std::string_view hash_name) {
    const DigestAlgorithm digest = SIGNATURE_HASH_NAMES.value_of(hash_name);
    bool taken = false;
    switch (scheme) {
        case SignatureScheme::RSA_PKCS1:
        case SignatureScheme::RSA_PSS: taken = RSA_HASH_NAMES.contains(hash_name); break;
        case SignatureScheme::ECDSA:
            taken = curve == SignatureCurve::sm2p256v1
                        ? digest == DigestAlgorithm::SM3
                        : digest == DigestAlgorithm::SHA256 || digest == DigestAlgorithm::SHA384;
            break;
        case SignatureScheme::EdDSA: taken = digest == DigestAlgorithm::SHA512; break;
    }
    if (!taken) throw Error("不支持的哈希算法: " + std::string(hash_name));
}

std::string displayed_hash_name(SignatureScheme scheme, std::string_view key_length_text, SignatureCurve curve) {
    switch (scheme) {
        case SignatureScheme::RSA_PKCS1:
        case SignatureScheme::RSA_PSS:
            return std::string(RSA_HASH_NAMES.name_of(rsa_digest_for_key_size(whole_number(key_length_text).value_or(0))));
        case SignatureScheme::ECDSA: return curve == SignatureCurve::sm2p256v1 ? "SM3" : "SHA-256";
        case SignatureScheme::EdDSA: return "SHA-512";
    }
    return std::string(INITIAL_HASH_NAME);
}

std::optional<std::string> displayed_salt_length(SignatureScheme scheme, std::string_view key_length_text) {
    if (scheme != SignatureScheme::RSA_PSS) return std::nullopt;
    const std::optional<long long> bits = whole_number(key_length_text);
    if (!bits) return std::nullopt;
    return std::to_string(digest_size(rsa_digest_for_key_size(*bits)));
}

SignatureSettings settings_for_key(SignatureScheme scheme, SignatureCurve curve, std::string_view key_text) {
    const std::string key_length = key_length_text_of(scheme, key_text);
    SignatureSettings settings;
    settings.scheme = scheme;
    settings.curve = curve;
    settings.hash_name = displayed_hash_name(scheme, key_length, curve);
    settings.verify_hash_name = settings.hash_name;
    settings.salt_text = displayed_salt_length(scheme, key_length).value_or(std::string(INITIAL_SALT_LENGTH));
    return settings;
}

GeneratedKeys generate_signature_keys(const KeyGenerationRequest& request) {
    switch (request.scheme) {
        case SignatureScheme::RSA_PKCS1:
        case SignatureScheme::RSA_PSS: {
            const std::optional<long long> bits = whole_number(request.key_length_text);
            if (!bits) throw Error("参数错误: 密钥长度必须是十进制整数");
            std::string exponent_text = trim_text(request.exponent_text);
            if (exponent_text.starts_with('+')) exponent_text.erase(0, 1);
            BigNumber exponent;
            try {
                exponent = BigNumber::from_decimal(exponent_text);
            } catch (const Error&) {
                throw Error("参数错误: 公钥指数必须是十进制整数");
            }
            if (std::find(std::begin(RSA_KEY_SIZES), std::end(RSA_KEY_SIZES), *bits) == std::end(RSA_KEY_SIZES)) {
                throw Error("RSA密钥长度必须是2048、3072或4096位");
            }
            with_error_prefix("参数错误: ", [&] { check_rsa_public_exponent(exponent); });
            KeyPairText keys =
                with_error_prefix("密钥生成失败: ", [&] { return generate_rsa_key(static_cast<int>(*bits), exponent); });
            return {std::move(keys), "RSA " + std::to_string(*bits) + "位密钥对生成成功！"};
        }
        case SignatureScheme::ECDSA:
            return with_error_prefix("ECDSA密钥生成失败: ", [&] {
                if (request.curve == SignatureCurve::sm2p256v1) {
                    return GeneratedKeys{CustomECDSA_SM2P256V1().make_key(), "ECDSA SM2P256V1密钥对生成成功！"};
                }
                return GeneratedKeys{CustomECDSA_secp256r1().make_key(), "ECDSA secp256r1密钥对生成成功！"};
            });
        case SignatureScheme::EdDSA:
            return with_error_prefix("EdDSA密钥生成失败: ", [] {
                return GeneratedKeys{CustomEdDSA_Curve25519().make_key(), "EdDSA Curve25519密钥对生成成功！"};
            });
    }
    throw Error("未知的算法类型");
}

std::string generate_signature(const SignatureSettings& settings, std::string_view private_key_field,
                               std::string_view message_field, SignatureUse use) {
    const std::string message_text = trim_text(message_field);
    if (trim_text(private_key_field).empty() || message_text.empty()) throw Error(SIGNING_FIELDS_MISSING);
    Bytes message;
    try {
        message = hex_to_bytes(message_text);
    } catch (const Error&) {
        throw Error("消息必须是有效的十六进制格式");
    }
    return generate_signature(settings, private_key_field, ByteView(message), use);
}

std::string generate_signature(const SignatureSettings& settings, std::string_view private_key_field,
                               ByteView message, SignatureUse use) {
    const std::string key = trim_text(private_key_field);
    if (key.empty()) throw Error(SIGNING_FIELDS_MISSING);
    return with_error_prefix(signing_failure_prefix(settings.scheme),
                             [&] { return bytes_to_hex(sign_bytes(settings, key, message, use)); });
}

std::string signature_public_key(SignatureScheme scheme, SignatureCurve curve, std::string_view private_key_text) {
    const std::string key = trim_text(private_key_text);
    return with_error_prefix("公钥导出失败: ", [&] {
        switch (scheme) {
            case SignatureScheme::RSA_PKCS1:
            case SignatureScheme::RSA_PSS: return rsa_public_key_of(key);
            case SignatureScheme::ECDSA:
                if (curve == SignatureCurve::sm2p256v1) return CustomECDSA_SM2P256V1().public_key(key);
                return CustomECDSA_secp256r1().public_key(key);
            case SignatureScheme::EdDSA: return CustomEdDSA_Curve25519().public_key(key);
        }
        throw Error("未知的算法类型");
    });
}

VerifyAreaCopy copy_to_verify(std::string_view message_field, std::string_view signature_field,
                              std::string_view hash_name) {
    VerifyAreaCopy copy{std::nullopt, std::nullopt, std::string(hash_name)};
    if (std::string message = trim_text(message_field); !message.empty()) copy.message = std::move(message);
    if (std::string signature = trim_text(signature_field); !signature.empty()) copy.signature = std::move(signature);
    return copy;
}

VerificationResult verification_result(bool valid) {
    if (valid) return {VerificationOutcome::Valid, std::string(VERIFIED_LABEL), VERIFIED_TITLE, std::string(VERIFIED_TEXT)};
    return {VerificationOutcome::Invalid, std::string(NOT_VERIFIED_LABEL), NOT_VERIFIED_TITLE,
            std::string(NOT_VERIFIED_TEXT)};
}

VerificationResult verification_failure(std::string box_text) {
    return {VerificationOutcome::Failed, std::string(VERIFICATION_ERROR_LABEL), ERROR_TITLE, std::move(box_text)};
}

VerificationResult verify_signature(const SignatureSettings& settings, std::string_view public_key_field,
                                    std::string_view message_field, std::string_view signature_field,
                                    SignatureUse use) {
    const std::string message_text = trim_text(message_field);
    if (trim_text(public_key_field).empty() || message_text.empty() || trim_text(signature_field).empty()) {
        throw Error(VERIFICATION_FIELDS_MISSING);
    }
    Bytes message;
    try {
        message = hex_to_bytes(message_text);
    } catch (const Error&) {
        throw Error(VERIFICATION_NOT_HEX);
    }
    return verify_signature(settings, public_key_field, ByteView(message), signature_field, use);
}

VerificationResult verify_signature(const SignatureSettings& settings, std::string_view public_key_field,
                                    ByteView message, std::string_view signature_field, SignatureUse use) {
    const std::string key = trim_text(public_key_field);
    const std::string signature_text = trim_text(signature_field);
    if (key.empty() || signature_text.empty()) throw Error(VERIFICATION_FIELDS_MISSING);
    Bytes signature;
    try {
        signature = hex_to_bytes(signature_text);
    } catch (const Error&) {
        throw Error(VERIFICATION_NOT_HEX);
    }
    try {
        return verification_result(with_error_prefix(
            SIGNATURE_CHECK_FAILURE_PREFIX, [&] { return verify_bytes(settings, key, message, signature, use); }));
    } catch (const Error& e) {
        return verification_failure(e.what());
    }
}

}  // namespace ostrel
