#include <gtest/gtest.h>

#include "cli_runner.h"

namespace ostrel::testing {
namespace {

TEST(MacCommand, PrintsTheTag) {
    const CliRun run = run_cli({"mac", "--algo", "AES128_CMAC", "--key", "-", "--data",
                                "6bc1bee22e409f96e93d7e117393172a"},
                               "2b7e1516 28aed2a6 abf71588 09cf4f3c\n");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "070a16b46b4d4144f79bdd9dd04a287c\n");
}

TEST(MacCommand, PrintsTheRefusalOnStandardErrorOnly) {
    const CliRun run = run_cli({"mac", "--algo", "SM4_CMAC", "--key", "00112233", "--data", "00"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "CMAC算法密钥长度必须为16字节(32个十六进制字符)，当前长度：4字节\n");
}

}  // namespace
}  // namespace ostrel::testing
