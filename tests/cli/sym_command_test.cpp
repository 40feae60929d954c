/*
 * Runs the sym command through run_cli and checks the exit status and what reaches each stream. A
 * result comes with status 0, a refused request with status 2 and a message on standard error, and
 * an unknown or absent choice with status 1.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"

namespace ostrel::testing {
namespace {

const std::string KEY = "0123456789abcdeffedcba9876543210";

TEST(SymCommand, EncryptsAndDecryptsWithDataFromStandardInput) {
    const CliRun encrypted = run_cli({"sym", "encrypt", "--algo", "SM4", "--mode", "ECB", "--key", KEY, "--data", "-"},
                                     KEY + "\n");
    EXPECT_EQ(encrypted.exit_code, 0);
    // The key doubles as the plaintext, as in the SM4 standard's example; 32 hex digits mean no
    // padding block was added.
    EXPECT_EQ(encrypted.out, "681edf34d206965e86b3e94f536e4246\n");
    EXPECT_EQ(encrypted.err, "");
    const CliRun decrypted = run_cli({"sym", "decrypt", "--algo", "AES", "--mode", "CBC", "--padding", "NoPadding",
                                      "--key", KEY, "--iv", KEY, "--data", "00112233445566778899aabbccddeeff"});
    EXPECT_EQ(decrypted.exit_code, 0);
    // 16 bytes print as 32 hex digits and the newline makes 33.
    EXPECT_EQ(decrypted.out.size(), 33u);
}

TEST(SymCommand, PrintsTheRefusalOnStandardErrorOnly) {
    const CliRun run = run_cli({"sym", "encrypt", "--algo", "AES", "--mode", "CTR", "--key", KEY, "--data", KEY});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "CTR模式需要Nonce\n");
}

TEST(SymCommand, UnknownChoicesAreUsageMistakes) {
    EXPECT_EQ(run_cli({"sym", "encrypt", "--algo", "DES", "--mode", "ECB", "--key", KEY, "--data", KEY}).exit_code, 1);
    EXPECT_EQ(run_cli({"sym", "--algo", "AES", "--mode", "ECB", "--key", KEY, "--data", KEY}).exit_code, 1);
}

}  // namespace
}  // namespace ostrel::testing
