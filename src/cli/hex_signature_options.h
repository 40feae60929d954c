#pragma once

// The options hex-sign and hex-verify share: the scheme, the key file, the hash and, for the
// check, the PSS salt.

#include <string>

#include "cli/command.h"
#include "cli/signature_options.h"
#include "core/tools/signature_tool.h"

namespace ostrel::cli {

// Firmware signatures with RSA take the digest and salt their key's size calls for, so hex-sign
// has no --salt and takes --hash for the other schemes only; hex-verify takes both as the page's
// verification labels.
enum class HexSignatureStep { Sign, Verify };

struct HexSignatureOptions {
    SchemeOptions scheme;
    std::string key_path;
    DigestAlgorithm hash = DigestAlgorithm::SHA256;
    int salt = 0;
    CLI::Option* hash_option = nullptr;
    CLI::Option* salt_option = nullptr;  // hex-verify only
};

void add_hex_signature_options(Command& command, HexSignatureOptions& options, HexSignatureStep step);

// What the signature page would hold: the scheme and curve, the hash label and salt value the
// page shows for the key unless --hash and --salt say otherwise, and the key file's text.
struct HexSignatureInput {
    SignatureSettings settings;
    std::string key;
};

// Options the scheme has no use for are usage mistakes; then the key file is read
// (Error "文件加载失败: {path}: {reason}").
HexSignatureInput read_hex_signature_input(const HexSignatureOptions& options, HexSignatureStep step);

}  // namespace ostrel::cli
