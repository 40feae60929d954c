#pragma once

// The options the signature commands (keygen, pubkey, sign, verify) share.

#include <optional>
#include <string>

#include "cli/command.h"
#include "core/bytes.h"
#include "core/tools/signature_tool.h"

namespace ostrel::cli {

// The SM2 signatures' form, for the help of sign and verify.
inline constexpr const char* SM2_RAW_FORM_NOTE =
    "SM2 (ECDSA with --curve sm2p256v1) signs in the raw form: e is the message itself read as one big-endian "
    "integer, with no SM3 digest and no Z_A (user identity), so its signatures differ from those of "
    "GB/T 32918.2 with SM3 and an identity.";

// --scheme (required) and --curve (ECDSA only; SM2 is its second curve).
struct SchemeOptions {
    SignatureScheme scheme{};
    SignatureCurve curve = SignatureCurve::secp256r1;
    CLI::Option* curve_option = nullptr;
};

void add_scheme_options(Command& command, SchemeOptions& options);

// An option the chosen scheme has no use for is a usage mistake rather than put aside; `scope`
// says what it applies to.
void refuse_unless(bool applies, const CLI::Option* option, const std::string& scope);

// --curve given with a scheme without a curve choice is a usage mistake; the entry chosen otherwise.
const SchemeEntry& check_scheme_options(const SchemeOptions& options);

// sign and verify: the scheme, the key file, the message as hex or a file, the hash, the PSS
// salt and the form of P-256 signatures.
struct MessageSignatureOptions {
    SchemeOptions scheme;
    std::string key_path;
    std::string message;
    std::string message_path;
    DigestAlgorithm hash = DigestAlgorithm::SHA256;
    int salt = 0;
    bool raw = false;
    CLI::Option* file_option = nullptr;
    CLI::Option* hash_option = nullptr;
    CLI::Option* salt_option = nullptr;
    CLI::Option* raw_option = nullptr;
};

void add_message_signature_options(Command& command, MessageSignatureOptions& options,
                                   const std::string& key_description);

// What sign and verify work on, once the options are checked against the scheme.
struct SignatureInput {
    SignatureSettings settings;  // --hash and --salt, or what the key calls for
    SignatureUse use = SignatureUse::Message;
    std::string key;
    std::optional<Bytes> file_message;  // --file's bytes; nothing for --message
};

// Usage mistakes first, then the key file and the message file are read.
SignatureInput read_signature_input(const MessageSignatureOptions& options);

}  // namespace ostrel::cli
