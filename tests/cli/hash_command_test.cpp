#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cli_runner.h"

namespace ostrel::testing {
namespace {

const std::string SHA256_ABC = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n";
const std::string SM3_ABC = "66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0\n";

TEST(HashCommand, DigestsDataAsHexOrText) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"hash", "--algo", "SHA-256", "--data", "abc"},
          std::vector<std::string>{"hash", "--algo", "SHA-256", "--data", "61 62 63"}}) {
        const CliRun run = run_cli(arguments);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.out, SHA256_ABC);
        EXPECT_EQ(run.err, "");
    }
    const CliRun piped = run_cli({"hash", "--algo", "SM3", "--data", "-"}, "abc\n");
    EXPECT_EQ(piped.out, SM3_ABC);
}

TEST(HashCommand, DigestsTheBytesOfAFile) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "ostrel_hash_command_abc.txt";
    std::ofstream(path, std::ios::binary) << "616263";  // the file's bytes count, not their hex reading
    const CliRun run = run_cli({"hash", "--algo", "SM3", "--file", path.string()});
    std::filesystem::remove(path);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "00607cd3ffb78125184758bb06d23757beb3d57be9447b1bb58a6a6e67752313\n");
}

TEST(HashCommand, RefusalsAndUsageMistakes) {
    const CliRun empty = run_cli({"hash", "--algo", "SHA-256", "--data", " "});
    EXPECT_EQ(empty.exit_code, 2);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "请输入数据\n");

    const CliRun missing = run_cli({"hash", "--algo", "SM3", "--file", "/nonexistent/file.bin"});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(missing.err, "文件加载失败: /nonexistent/file.bin: No such file or directory\n");

    EXPECT_EQ(run_cli({"hash", "--algo", "MD5", "--data", "abc"}).exit_code, 1);
    EXPECT_EQ(run_cli({"hash", "--algo", "SM3"}).exit_code, 1);
    EXPECT_EQ(run_cli({"hash", "--algo", "SM3", "--data", "abc", "--file", "x"}).exit_code, 1);
}

}  // namespace
}  // namespace ostrel::testing
