#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_runner.h"

namespace ostrel::testing {
namespace {

TEST(Crc32Command, PrintsHexOrBits) {
    const CliRun hex = run_cli({"crc32", "--data", "31 32 33 34 35 36 37 38 39"});
    EXPECT_EQ(hex.exit_code, 0);
    EXPECT_EQ(hex.out, "cbf43926\n");
    const CliRun bits = run_cli({"crc32", "--data", "-", "--bin"}, "26\n");
    EXPECT_EQ(bits.exit_code, 0);
    EXPECT_EQ(bits.out, "00000000000011110110101001110000\n");
}

TEST(Crc32Command, ChecksAFilesBytes) {
    const auto path = std::filesystem::temp_directory_path() / "ostrel_crc32_command_test.txt";
    std::ofstream(path, std::ios::binary) << "123456789";
    const CliRun run = run_cli({"crc32", "--file", path.string()});
    std::filesystem::remove(path);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "cbf43926\n");
}

TEST(Crc32Command, PrintsTheRefusalOnStandardErrorOnly) {
    const CliRun run = run_cli({"crc32", "--data", "0\t011"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "无效的十六进制数据\n");
    const CliRun missing = run_cli({"crc32", "--file", "/no/such/file"});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(missing.err, "计算失败: 无法读取文件: /no/such/file\n");
}

TEST(Crc32Command, TakesExactlyOneSource) {
    EXPECT_EQ(run_cli({"crc32"}).exit_code, 1);
    EXPECT_EQ(run_cli({"crc32", "--data", "00", "--file", "x"}).exit_code, 1);
}

}  // namespace
}  // namespace ostrel::testing
