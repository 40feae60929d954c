#include "cli/hex_signature_options.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/atomic_file.h"
#include "core/error.h"

namespace ostrel::cli {
namespace {

// A key file is a few kilobytes; a larger file is not a key and is not read into memory.
constexpr std::uintmax_t LARGEST_KEY_FILE = 1 << 20;

[[noreturn]] void refuse_key_file(const std::string& path, const std::string& reason) {
    throw Error("文件加载失败: " + path + ": " + reason);
}

std::string read_key_file(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec) refuse_key_file(path, ec.message());
    if (std::filesystem::is_directory(status)) {
        refuse_key_file(path, std::make_error_code(std::errc::is_a_directory).message());
    }
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, ec) > LARGEST_KEY_FILE) {
        refuse_key_file(path, "文件过大，不是密钥文件");
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) refuse_key_file(path, errno != 0 ? std::strerror(errno) : "无法打开文件");
    std::string text(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) refuse_key_file(path, "读取文件时出错");
    return text;
}

// An option that would change nothing for the chosen scheme is a mistake, not something to put aside.
void refuse_unless(bool applies, const CLI::Option* option, const std::string& why) {
    if (!applies && option->count() > 0) throw CLI::ValidationError(option->get_name(), why);
}

bool is_rsa(SignatureScheme scheme) {
    return scheme == SignatureScheme::RSA_PKCS1 || scheme == SignatureScheme::RSA_PSS;
}

bool is_p256(const HexSignatureOptions& options) {
    return options.scheme == SignatureScheme::ECDSA && options.curve == SignatureCurve::secp256r1;
}

}  // namespace

void add_hex_signature_options(Command& command, HexSignatureOptions& options, HexSignatureStep step) {
    const bool signing = step == HexSignatureStep::Sign;
    command
        .add_choice("--scheme", options.scheme, SIGNATURE_SCHEME_NAMES,
                    "RSA_PKCS1 (RSASSA-PKCS1-v1_5), RSA_PSS, ECDSA (P-256, or SM2 with --curve sm2p256v1) or "
                    "EdDSA (Ed25519)")
        ->required();
    options.curve_option =
        command.add_choice("--curve", options.curve, SIGNATURE_CURVE_NAMES, "ECDSA only: the curve")
            ->capture_default_str();
    command
        .add_path("--key", options.key_path,
                  signing ? "private key file (PEM; SM2 and EdDSA also the forms the workbench accepts)"
                          : "public key file (PEM; SM2 and EdDSA also the forms the workbench accepts)")
        ->required();
    options.hash_option = command.add_choice(
        "--hash", options.hash, RSA_HASH_NAMES,
        signing ? "ECDSA on P-256 only: the digest, by default SHA-256 (RSA signs with the digest its key's "
                  "size calls for: 2048 bits SHA-256, 3072 SHA-384, 4096 SHA-512)"
                : "RSA and ECDSA on P-256: the digest, by default the one the key calls for (RSA 2048 bits SHA-256, "
                  "3072 SHA-384, 4096 SHA-512; P-256 SHA-256)");
    if (!signing) {
        options.salt_option = command.app()
                                  .add_option("--salt", options.salt,
                                              "RSA_PSS only: salt length in bytes; by default as long as the digest")
                                  ->check(CLI::NonNegativeNumber)
                                  ->type_name("N");
    }
}

HexSignatureInput read_hex_signature_input(const HexSignatureOptions& options, HexSignatureStep step) {
    refuse_unless(options.scheme == SignatureScheme::ECDSA, options.curve_option, "applies to --scheme ECDSA only");
    if (step == HexSignatureStep::Sign) {
        refuse_unless(is_p256(options), options.hash_option,
                      "applies to ECDSA on P-256 only: RSA firmware signatures take the digest their key's size "
                      "calls for, SM2 and EdDSA take none");
    } else {
        refuse_unless(is_rsa(options.scheme) || is_p256(options), options.hash_option,
                      "applies to RSA and to ECDSA on P-256 only");
        refuse_unless(options.scheme == SignatureScheme::RSA_PSS, options.salt_option,
                      "applies to --scheme RSA_PSS only");
    }
    HexSignatureInput input;
    input.key = read_key_file(options.key_path);
    input.settings = settings_for_key(options.scheme, options.curve, input.key);
    if (options.hash_option->count() > 0) {
        input.settings.hash_name = std::string(RSA_HASH_NAMES.name_of(options.hash));
        input.settings.verify_hash_name = input.settings.hash_name;
    }
    if (options.salt_option != nullptr && options.salt_option->count() > 0) {
        input.settings.salt_text = std::to_string(options.salt);
    }
    return input;
}

}  // namespace ostrel::cli
