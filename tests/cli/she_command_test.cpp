#include <gtest/gtest.h>

#include "cli_runner.h"

namespace ostrel::testing {
namespace {

const std::vector<std::string> WORKED_EXAMPLE = {
    "she", "--kauth", "000102030405060708090a0b0c0d0e0f", "--kid", "0f0e0d0c0b0a09080706050403020100",
    "--uid", "000000000000000000000000000001", "--id", "4", "--authid", "1", "--cid", "1", "--fid", "0"};

const std::string WORKED_EXAMPLE_OUTPUT =
    "M1: 00000000000000000000000000000141\n"
    "M2: 2B111E2D93F486566BCBBA1D7F7A9797C94643B050FC5D4D7DE14CFF682203C3\n"
    "M3: B9D745E5ACE7D41860BC63C2B9F5BB46\n"
    "M4: 00000000000000000000000000000141B472E8D8727D70D57295E74849A27917\n"
    "M5: 820D8D95DC11B4668878160CB2A4E23E\n";

TEST(SheCommand, PrintsTheFiveMessages) {
    const CliRun run = run_cli(WORKED_EXAMPLE);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, WORKED_EXAMPLE_OUTPUT);
    EXPECT_EQ(run.err, "");
}

TEST(SheCommand, OmittedOptionsTakeTheFormDefaults) {
    const CliRun run = run_cli({"she"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.out.starts_with("M1: " + std::string(30, '0') + "51\nM2: ")) << run.out;
}

TEST(SheCommand, ReadsAKeyFromStandardInput) {
    std::vector<std::string> arguments = WORKED_EXAMPLE;
    arguments.at(4).assign(1, '-');  // the new key
    const CliRun run = run_cli(arguments, "0f0e0d0c0b0a09080706050403020100\n");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, WORKED_EXAMPLE_OUTPUT);
}

TEST(SheCommand, RefusedInputGivesTheFormsTextOnStandardError) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"she", "--kauth", "00"}, "输入格式错误: KAuthID必须是32个十六进制字符(16字节)\n"},
        {{"she", "--id", "E"}, "输入格式错误: ID必须在以下十六进制范围内：1-D, 14-1D, 24-2D, 34-3D, 44-4D\n"},
        {{"she", "--cid", "10000000"},
         "计算M1,M2,M3失败: C_ID超出28位计数器范围(0-0x0FFFFFFF)，无法写入M2的32位计数字段\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = run_cli(c.arguments);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message);
    }
}

}  // namespace
}  // namespace ostrel::testing
