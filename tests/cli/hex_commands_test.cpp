// The Intel HEX commands that read or write files: hex-sign, hex-verify and hex-extract --out.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli_runner.h"
#include "known_answer_file.h"
#include "temporary_folder.h"

namespace ostrel::testing {
namespace {

namespace fs = std::filesystem;

// A folder with a copy of a hand-made image (runs 08000000:1122EE44 and 08000100:55) and the
// 3072-bit test key pair as PEM files.
class HexCommands : public ::testing::Test {
protected:
    HexCommands() {
        fs::copy_file(fs::path(OSTREL_TEST_DATA_DIR) / "intel_hex" / "data_after_eof.hex", image_);
        for (const KnownAnswer& key : read_known_answers("signature_test_keys.txt")) {
            if (key.at("name") != "rsa3072") continue;
            write_text_file(private_key_, with_line_feeds(key.at("private_key")));
            write_text_file(public_key_, with_line_feeds(key.at("public_key")));
        }
    }

    CliRun sign(const std::string& fill, std::vector<std::string> more = {},
                const std::string& scheme = "RSA_PSS") const {
        std::vector<std::string> arguments = {"hex-sign", image_, "--start", "0x08000000", "--length", "0x101",
                                              "--fill",   fill,   "--scheme", scheme,      "--key",    private_key_};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return run_cli(arguments);
    }

    CliRun verify(const std::string& image, const std::string& start, std::vector<std::string> more = {}) const {
        std::vector<std::string> arguments = {"hex-verify", image, "--start", start, "--length", "101", "--signature",
                                              signature_, "--scheme", "RSA_PSS", "--key", public_key_};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return run_cli(arguments);
    }

    TemporaryFolder folder_;
    std::string image_ = folder_ / "app.hex";
    std::string signed_image_ = folder_ / "app_signed.hex";
    std::string signature_ = folder_ / "signature.hex";
    std::string private_key_ = folder_ / "private.pem";
    std::string public_key_ = folder_ / "public.pem";
};

TEST_F(HexCommands, SignThenVerifyTheSignedImage) {
    const CliRun signing = sign("0x08000200");
    EXPECT_EQ(signing.exit_code, 0) << signing.err;
    EXPECT_EQ(signing.out, signature_ + "\n" + signed_image_ + "\n");
    EXPECT_EQ(signing.err, "");

    // The hash follows the key's size (3072 bits: SHA-384), as the page would show it.
    EXPECT_EQ(verify(signed_image_, "08000000").out, "valid\n");
    const CliRun other_hash = verify(signed_image_, "0x08000000", {"--hash", "SHA-256"});
    EXPECT_EQ(other_hash.exit_code, 3);
    EXPECT_EQ(other_hash.out, "invalid\n");
    EXPECT_EQ(verify(signed_image_, "0x08000001").exit_code, 3);

    const CliRun other_salt = verify(signed_image_, "08000000", {"--salt", "20"});
    EXPECT_EQ(other_salt.exit_code, 3) << other_salt.err;
}

TEST_F(HexCommands, WarnsOnStandardErrorWhenTheSignatureLandsInTheSignedRange) {
    const CliRun signing = sign("080000F0");
    EXPECT_EQ(signing.exit_code, 0);
    EXPECT_EQ(signing.out, signature_ + "\n" + signed_image_ + "\n");
    EXPECT_TRUE(signing.err.starts_with("签名填充区域与签名计算区域重叠：")) << signing.err;
    EXPECT_EQ(verify(signed_image_, "08000000").out, "invalid\n");
    EXPECT_EQ(verify(image_, "08000000").out, "valid\n");
}

TEST_F(HexCommands, WritesIntoAnotherFolderOrRefusesWithNothingWritten) {
    const fs::path out = folder_.path() / "out";
    const CliRun missing_folder = sign("08000200", {"--out-dir", out.string()});
    EXPECT_EQ(missing_folder.exit_code, 2);
    EXPECT_EQ(missing_folder.out, "");
    EXPECT_EQ(missing_folder.err, "签名处理失败: 保存signature.hex文件失败: " + (out / "signature.hex").string() +
                                      ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(signature_));

    fs::create_directory(out);
    const CliRun signing = sign("08000200", {"--out-dir", out.string()});
    EXPECT_EQ(signing.out, (out / "signature.hex").string() + "\n" + (out / "app_signed.hex").string() + "\n");
    EXPECT_FALSE(fs::exists(signature_));
}

// A refusal about the key names the file, never the key's text.
TEST_F(HexCommands, RefusalsNeverShowTheKey) {
    const std::string key_text = "3ab7c1f09d2e4a6b8c0d1e2f3a4b5c6d7e8f9a0b1c2d3e4f5a6b7c8d9e0f1a2b3c\n";
    write_text_file(private_key_, key_text);
    const CliRun run = sign("08000200", {}, "EdDSA");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.err.starts_with("签名生成失败: EdDSA签名失败: ")) << run.err;
    EXPECT_EQ(run.err.find(key_text.substr(0, 16)), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(HexCommands, ExtractWritesTheRawBytesIntoAFile) {
    const std::string out = folder_ / "range.bin";
    const CliRun run = run_cli({"hex-extract", image_, "--start", "080000FF", "--length", "3", "--out", out});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(file_text(out), std::string("\xFF\x55\xFF", 3));
}

}  // namespace
}  // namespace ostrel::testing
