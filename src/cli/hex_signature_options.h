#pragma once

// The options hex-sign and hex-verify share: the scheme, the key file, the hash and the PSS salt.

#include <string>

#include "cli/command.h"
#include "core/tools/signature_tool.h"

namespace ostrel::cli {

struct HexSignatureOptions {
    SignatureScheme scheme = SignatureScheme::RSA_PKCS1;
    SignatureCurve curve = SignatureCurve::secp256r1;
    DigestAlgorithm hash = DigestAlgorithm::SHA256;
    int salt = 0;
    std::string key_path;
    CLI::Option* curve_option = nullptr;
    CLI::Option* hash_option = nullptr;
    CLI::Option* salt_option = nullptr;
};

// What the command signs or checks with; `signing` says which of the two, as the hash and the salt
// apply to different schemes for each.
enum class HexSignatureStep { Sign, Verify };

void add_hex_signature_options(Command& command, HexSignatureOptions& options, HexSignatureStep step);

// What the signature page would hold: the scheme and curve, the hash label and the salt value the
// page shows for the key (or --hash and --salt), and the key file's text.
struct HexSignatureInput {
    SignatureSettings settings;
    std::string key;
};

// Options the scheme has no use for are usage mistakes; then the key file is read
// (Error "文件加载失败: {path}: {reason}").
HexSignatureInput read_hex_signature_input(const HexSignatureOptions& options, HexSignatureStep step);

}  // namespace ostrel::cli
