#include <gtest/gtest.h>

#include "cli_runner.h"

namespace ostrel::testing {
namespace {

TEST(RandomCommand, PrintsOneValueInTheChosenFormat) {
    const struct {
        std::vector<std::string> arguments;
        std::size_t characters;
        const char* alphabet;
    } cases[] = {
        {{"random", "--length", "32"}, 64, "0123456789ABCDEF"},
        {{"random", "--length", "32", "--format", "BASE64", "--source", "TRNG"}, 44,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="},
        {{"random", "--length", " 2 ", "--format", "BINARY"}, 16, "01"},
    };
    for (const auto& c : cases) {
        const CliRun run = run_cli(c.arguments);
        EXPECT_EQ(run.exit_code, 0);
        ASSERT_EQ(run.out.size(), c.characters + 1) << run.out;
        EXPECT_EQ(run.out.back(), '\n');
        EXPECT_EQ(run.out.find_first_not_of(c.alphabet), c.characters) << run.out;
    }
}

TEST(RandomCommand, RefusesLengthsWithTheToolsTexts) {
    for (const auto& [length, message] : {std::pair{"0", "长度必须在1-1024字节之间\n"},
                                          std::pair{"1025", "长度必须在1-1024字节之间\n"},
                                          std::pair{"32.0", "请输入有效的长度数值\n"}}) {
        const CliRun run = run_cli({"random", "--length", length});
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, message);
    }
    EXPECT_EQ(run_cli({"random", "--length", "4", "--format", "OCTAL"}).exit_code, 1);
}

}  // namespace
}  // namespace ostrel::testing
