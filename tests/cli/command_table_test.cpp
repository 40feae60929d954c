// Every command as a process: arguments and standard input in, exit status, standard output and
// standard error out. A new command adds rows here; only what does not fit a row (files, values
// that differ on every run) gets a test file of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"

namespace ostrel::testing {
namespace {

// What a stream must hold: the whole text, or a part of it.
struct Expected {
    std::string text;
    bool whole = true;
};

Expected exactly(std::string text) { return {std::move(text), true}; }
Expected containing(std::string text) { return {std::move(text), false}; }
const Expected NOTHING = exactly("");
const Expected ANYTHING = containing("");

struct Row {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    int exit_code;
    Expected out;
    Expected err;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Usage mistakes are CLI11's messages: only the status and an empty standard output count.
Row usage_mistake(const char* name, std::vector<std::string> arguments) {
    return {name, std::move(arguments), "", 1, NOTHING, ANYTHING};
}

const std::string KEY = "0123456789abcdeffedcba9876543210";
const std::string SHA256_ABC = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n";
const std::string SM3_ABC = "66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0\n";

const std::vector<std::string> SHE_EXAMPLE = {
    "she", "--kauth", "000102030405060708090a0b0c0d0e0f", "--kid", "0f0e0d0c0b0a09080706050403020100",
    "--uid", "000000000000000000000000000001", "--id", "4", "--authid", "1", "--cid", "1", "--fid", "0"};
const std::string SHE_EXAMPLE_OUTPUT =
    "M1: 00000000000000000000000000000141\n"
    "M2: 2B111E2D93F486566BCBBA1D7F7A9797C94643B050FC5D4D7DE14CFF682203C3\n"
    "M3: B9D745E5ACE7D41860BC63C2B9F5BB46\n"
    "M4: 00000000000000000000000000000141B472E8D8727D70D57295E74849A27917\n"
    "M5: 820D8D95DC11B4668878160CB2A4E23E\n";

std::vector<std::string> she_example_with(std::size_t index, const std::string& value) {
    std::vector<std::string> arguments = SHE_EXAMPLE;
    arguments.at(index) = value;
    return arguments;
}

const Row ROWS[] = {
    // The program itself.
    {"version", {"--version"}, "", 0, exactly("Ostrel_Dravik V1.0.0\n"), NOTHING},
    {"help", {"--help"}, "", 0, containing("Usage"), NOTHING},
    usage_mistake("unknown_option", {"--no-such-option"}),
    {"second_standard_input_option",
     {"mac", "--algo", "AES128_CMAC", "--key", "-", "--data", "-"},
     "00\n", 1, NOTHING, exactly("--data: standard input (-) is already read by --key; only one option can read it\n"
                             "Run with --help for more information.\n")},

    // she
    {"she_worked_example", SHE_EXAMPLE, "", 0, exactly(SHE_EXAMPLE_OUTPUT), NOTHING},
    {"she_defaults", {"she"}, "", 0, containing("M1: " + std::string(30, '0') + "51\nM2: "), NOTHING},
    {"she_key_from_standard_input", she_example_with(4, "-"), "0f0e0d0c0b0a09080706050403020100\n", 0,
     exactly(SHE_EXAMPLE_OUTPUT), NOTHING},
    // "-" reads a value; nothing there is refused rather than taken as the field's default.
    {"she_key_from_empty_standard_input", {"she", "--kid", "-"}, "", 2, NOTHING,
     exactly("--kid: standard input (-) is empty\n")},
    {"she_number_from_blank_standard_input", {"she", "--cid", "-"}, " \n\t\n", 2, NOTHING,
     exactly("--cid: standard input (-) is empty\n")},
    {"she_short_key", {"she", "--kauth", "00"}, "", 2, NOTHING,
     exactly("输入格式错误: KAuthID必须是32个十六进制字符(16字节)\n")},
    {"she_slot_outside_the_banks", {"she", "--id", "E"}, "", 2, NOTHING,
     exactly("输入格式错误: ID必须在以下十六进制范围内：1-D, 14-1D, 24-2D, 34-3D, 44-4D\n")},
    {"she_counter_beyond_28_bits", {"she", "--cid", "10000000"}, "", 2, NOTHING,
     exactly("计算M1,M2,M3失败: C_ID超出28位计数器范围(0-0x0FFFFFFF)，无法写入M2的32位计数字段\n")},

    // sym
    {"sym_encrypt_data_from_standard_input",
     {"sym", "encrypt", "--algo", "SM4", "--mode", "ECB", "--key", KEY, "--data", "-"}, KEY + "\n", 0,
     exactly("681edf34d206965e86b3e94f536e4246\n"), NOTHING},
    {"sym_decrypt",
     {"sym", "decrypt", "--algo", "AES", "--mode", "CBC", "--padding", "NoPadding", "--key", KEY, "--iv", KEY,
      "--data", "00112233445566778899aabbccddeeff"},
     "", 0, exactly("d9b79e835bb8f7557ef759192a5153c9\n"), NOTHING},
    {"sym_key_not_hex", {"sym", "encrypt", "--algo", "AES", "--mode", "ECB", "--key", "00112233KR", "--data", KEY}, "",
     2, NOTHING, exactly("密钥(Key)格式错误:\n无效的十六进制字符串: 第9个字符不是十六进制数字\n")},
    {"sym_ctr_without_nonce", {"sym", "encrypt", "--algo", "AES", "--mode", "CTR", "--key", KEY, "--data", KEY}, "",
     2, NOTHING, exactly("CTR模式需要Nonce\n")},
    usage_mistake("sym_unknown_algorithm",
                  {"sym", "encrypt", "--algo", "DES", "--mode", "ECB", "--key", KEY, "--data", KEY}),
    usage_mistake("sym_without_direction", {"sym", "--algo", "AES", "--mode", "ECB", "--key", KEY, "--data", KEY}),

    // mac
    {"mac_key_from_standard_input",
     {"mac", "--algo", "AES128_CMAC", "--key", "-", "--data", "6bc1bee22e409f96e93d7e117393172a"},
     "2b7e1516 28aed2a6 abf71588 09cf4f3c\n", 0, exactly("070a16b46b4d4144f79bdd9dd04a287c\n"), NOTHING},
    {"mac_short_cmac_key", {"mac", "--algo", "SM4_CMAC", "--key", "00112233", "--data", "00"}, "", 2, NOTHING,
     exactly("CMAC算法密钥长度必须为16字节(32个十六进制字符)，当前长度：4字节\n")},
    {"mac_odd_cmac_key", {"mac", "--algo", "AES128_CMAC", "--key", KEY + "0", "--data", "00"}, "", 2, NOTHING,
     exactly("CMAC算法密钥长度必须为16字节(32个十六进制字符)，当前长度：33个字符\n")},

    // crc32
    {"crc32_hex", {"crc32", "--data", "31 32 33 34 35 36 37 38 39"}, "", 0, exactly("cbf43926\n"), NOTHING},
    {"crc32_bits_from_standard_input", {"crc32", "--data", "-", "--bin"}, "26\n", 0,
     exactly("00000000000011110110101001110000\n"), NOTHING},
    {"crc32_not_hex", {"crc32", "--data", "0\t011"}, "", 2, NOTHING, exactly("无效的十六进制数据\n")},
    {"crc32_missing_file", {"crc32", "--file", "/no/such/file"}, "", 2, NOTHING,
     exactly("计算失败: 无法读取文件: /no/such/file: No such file or directory\n")},
    {"crc32_folder", {"crc32", "--file", "/"}, "", 2, NOTHING, exactly("计算失败: 无法读取文件: /: Is a directory\n")},
    {"crc32_file_without_path", {"crc32", "--file", "--bin"}, "", 1, NOTHING,
     containing("--file: the value is missing (--bin is an option)")},
    usage_mistake("crc32_without_source", {"crc32"}),
    usage_mistake("crc32_with_two_sources", {"crc32", "--data", "00", "--file", "x"}),

    // hash
    {"hash_text", {"hash", "--algo", "SHA-256", "--data", "abc"}, "", 0, exactly(SHA256_ABC), NOTHING},
    {"hash_hex", {"hash", "--algo", "SHA-256", "--data", "61 62 63"}, "", 0, exactly(SHA256_ABC), NOTHING},
    {"hash_standard_input", {"hash", "--algo", "SM3", "--data", "-"}, "abc\n", 0, exactly(SM3_ABC), NOTHING},
    {"hash_blank_data", {"hash", "--algo", "SHA-256", "--data", " "}, "", 2, NOTHING, exactly("请输入数据\n")},
    {"hash_missing_file", {"hash", "--algo", "SM3", "--file", "/nonexistent/file.bin"}, "", 2, NOTHING,
     exactly("文件加载失败: /nonexistent/file.bin: No such file or directory\n")},
    {"hash_data_without_value", {"hash", "--algo", "SHA-256", "--data", "--file", "x"}, "", 1, NOTHING,
     containing("--data: the value is missing (--file is an option)")},
    usage_mistake("hash_unknown_algorithm", {"hash", "--algo", "MD5", "--data", "abc"}),
    usage_mistake("hash_without_input", {"hash", "--algo", "SM3"}),
    usage_mistake("hash_with_two_inputs", {"hash", "--algo", "SM3", "--data", "abc", "--file", "x"}),

    // random
    {"random_length_zero", {"random", "--length", "0"}, "", 2, NOTHING, exactly("长度必须在1-1024字节之间\n")},
    {"random_length_too_large", {"random", "--length", "1025"}, "", 2, NOTHING,
     exactly("长度必须在1-1024字节之间\n")},
    {"random_length_not_whole", {"random", "--length", "32.0"}, "", 2, NOTHING, exactly("请输入有效的长度数值\n")},
    usage_mistake("random_unknown_format", {"random", "--length", "4", "--format", "OCTAL"}),
};

void expect_stream(const char* stream, const std::string& actual, const Expected& expected) {
    if (expected.whole) {
        EXPECT_EQ(actual, expected.text) << stream;
    } else {
        EXPECT_NE(actual.find(expected.text), std::string::npos) << stream << ": " << actual;
    }
}

class CommandLine : public ::testing::TestWithParam<Row> {};

TEST_P(CommandLine, ExitsAndPrintsAsExpected) {
    const Row& row = GetParam();
    const CliRun run = run_cli(row.arguments, row.input);
    EXPECT_EQ(run.exit_code, row.exit_code) << run.err;
    expect_stream("standard output", run.out, row.out);
    expect_stream("standard error", run.err, row.err);
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLine, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::testing
