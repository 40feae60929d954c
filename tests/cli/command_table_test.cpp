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

// RFC 8032, section 7.1, TEST 2; keys are read from standard input through /dev/stdin.
const std::string ED25519_PRIVATE = "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb\n";
const std::string ED25519_PUBLIC = "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c\n";
const std::string ED25519_SIGNATURE =
    "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d"
    "291612bb0c00";
const std::string KEY_FROM_STDIN = "/dev/stdin";
const std::string ANY_TEXT_FILE = OSTREL_TEST_DATA_DIR "/ed25519_rfc8032.txt";
const std::string NO_FOLDER = "/nonexistent/ostrel-cli-test/";  // a refusal must come before any file is written

std::vector<std::string> ed25519_sign(std::vector<std::string> more) {
    std::vector<std::string> arguments = {"sign", "--scheme", "EdDSA", "--key", KEY_FROM_STDIN};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

std::vector<std::string> ed25519_verify(std::vector<std::string> more) {
    std::vector<std::string> arguments = {"verify", "--scheme", "EdDSA", "--key", KEY_FROM_STDIN};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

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
     "00\n", 1, NOTHING, containing("--data: standard input (-) is already read by --key")},

    // she
    {"she_worked_example", SHE_EXAMPLE, "", 0, exactly(SHE_EXAMPLE_OUTPUT), NOTHING},
    {"she_defaults", {"she"}, "", 0, containing("M1: " + std::string(30, '0') + "51\nM2: "), NOTHING},
    {"she_key_from_standard_input", she_example_with(4, "-"), "0f0e0d0c0b0a09080706050403020100\n", 0,
     exactly(SHE_EXAMPLE_OUTPUT), NOTHING},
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

    // crc32
    {"crc32_hex", {"crc32", "--data", "31 32 33 34 35 36 37 38 39"}, "", 0, exactly("cbf43926\n"), NOTHING},
    {"crc32_bits_from_standard_input", {"crc32", "--data", "-", "--bin"}, "26\n", 0,
     exactly("00000000000011110110101001110000\n"), NOTHING},
    {"crc32_not_hex", {"crc32", "--data", "0\t011"}, "", 2, NOTHING, exactly("无效的十六进制数据\n")},
    {"crc32_missing_file", {"crc32", "--file", "/no/such/file"}, "", 2, NOTHING,
     exactly("计算失败: 无法读取文件: /no/such/file\n")},
    usage_mistake("crc32_without_source", {"crc32"}),
    usage_mistake("crc32_with_two_sources", {"crc32", "--data", "00", "--file", "x"}),

    // hash
    {"hash_text", {"hash", "--algo", "SHA-256", "--data", "abc"}, "", 0, exactly(SHA256_ABC), NOTHING},
    {"hash_hex", {"hash", "--algo", "SHA-256", "--data", "61 62 63"}, "", 0, exactly(SHA256_ABC), NOTHING},
    {"hash_standard_input", {"hash", "--algo", "SM3", "--data", "-"}, "abc\n", 0, exactly(SM3_ABC), NOTHING},
    {"hash_blank_data", {"hash", "--algo", "SHA-256", "--data", " "}, "", 2, NOTHING, exactly("请输入数据\n")},
    {"hash_missing_file", {"hash", "--algo", "SM3", "--file", "/nonexistent/file.bin"}, "", 2, NOTHING,
     exactly("文件加载失败: /nonexistent/file.bin: No such file or directory\n")},
    usage_mistake("hash_unknown_algorithm", {"hash", "--algo", "MD5", "--data", "abc"}),
    usage_mistake("hash_without_input", {"hash", "--algo", "SM3"}),
    usage_mistake("hash_with_two_inputs", {"hash", "--algo", "SM3", "--data", "abc", "--file", "x"}),

    // random
    {"random_length_zero", {"random", "--length", "0"}, "", 2, NOTHING, exactly("长度必须在1-1024字节之间\n")},
    {"random_length_too_large", {"random", "--length", "1025"}, "", 2, NOTHING,
     exactly("长度必须在1-1024字节之间\n")},
    {"random_length_not_whole", {"random", "--length", "32.0"}, "", 2, NOTHING, exactly("请输入有效的长度数值\n")},
    usage_mistake("random_unknown_format", {"random", "--length", "4", "--format", "OCTAL"}),

    // keygen (key pairs that are made: signature_commands_test.cpp)
    {"keygen_rsa_length_not_offered",
     {"keygen", "--scheme", "RSA_PSS", "--bits", "1024", "--private", NO_FOLDER + "k", "--public", NO_FOLDER + "p"}, "",
     2, NOTHING, exactly("RSA密钥长度必须是2048、3072或4096位\n")},
    {"keygen_rsa_even_exponent",
     {"keygen", "--scheme", "RSA_PKCS1", "--exponent", "65536", "--private", NO_FOLDER + "k", "--public", NO_FOLDER + "p"},
     "", 2, NOTHING, exactly("参数错误: 公钥指数必须是3到2^64-1之间的奇数\n")},
    {"keygen_unwritable_folder", {"keygen", "--scheme", "EdDSA", "--private", NO_FOLDER + "k", "--public", NO_FOLDER + "p"},
     "", 2, NOTHING, exactly("保存文件时发生错误: " + NO_FOLDER + "p: No such file or directory\n")},
    usage_mistake("keygen_bits_for_a_curve",
                  {"keygen", "--scheme", "ECDSA", "--bits", "2048", "--private", NO_FOLDER + "k", "--public", NO_FOLDER + "p"}),
    usage_mistake("keygen_one_file_for_both",
                  {"keygen", "--scheme", "EdDSA", "--private", NO_FOLDER + "k", "--public", NO_FOLDER + "./k"}),
    usage_mistake("keygen_without_public_file", {"keygen", "--scheme", "EdDSA", "--private", NO_FOLDER + "k"}),

    // pubkey
    {"pubkey_ed25519_raw_key", {"pubkey", "--scheme", "EdDSA", "--key", KEY_FROM_STDIN}, ED25519_PRIVATE, 0,
     exactly("-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEAPUAXw+hDiVqStwqnTRt+vJyYLM8uxJaMwM1V8Sr0Zgw=\n"
             "-----END PUBLIC KEY-----\n"),
     NOTHING},
    {"pubkey_key_of_another_scheme", {"pubkey", "--scheme", "ECDSA", "--key", KEY_FROM_STDIN}, ED25519_PRIVATE, 2,
     NOTHING, exactly("公钥导出失败: 无法读取PEM格式的私钥\n")},
    usage_mistake("pubkey_curve_for_rsa", {"pubkey", "--scheme", "RSA_PKCS1", "--curve", "sm2p256v1", "--key", "k"}),

    // sign
    {"sign_ed25519_rfc8032", ed25519_sign({"--message", "72"}), ED25519_PRIVATE, 0, exactly(ED25519_SIGNATURE + "\n"),
     NOTHING},
    {"sign_empty_message", ed25519_sign({"--message", " "}), ED25519_PRIVATE, 2, NOTHING,
     exactly("请先生成密钥并输入待签名消息\n")},
    {"sign_message_not_hex", ed25519_sign({"--message", "0x72"}), ED25519_PRIVATE, 2, NOTHING,
     exactly("消息必须是有效的十六进制格式\n")},
    {"sign_empty_key_file", ed25519_sign({"--message", "72"}), "", 2, NOTHING,
     exactly("请先生成密钥并输入待签名消息\n")},
    {"sign_hash_the_scheme_does_not_take", ed25519_sign({"--message", "72", "--hash", "SHA-256"}), ED25519_PRIVATE, 2,
     NOTHING, exactly("EdDSA签名失败: 不支持的哈希算法: SHA-256\n")},
    {"sign_missing_key_file", {"sign", "--scheme", "RSA_PSS", "--key", "/no/such/key.pem", "--message", "72"}, "", 2,
     NOTHING, exactly("文件加载失败: /no/such/key.pem: No such file or directory\n")},
    {"sign_missing_message_file", ed25519_sign({"--file", "/no/such/message.bin"}), ED25519_PRIVATE, 2, NOTHING,
     exactly("文件加载失败: /no/such/message.bin: No such file or directory\n")},
    usage_mistake("sign_raw_for_rsa", {"sign", "--scheme", "RSA_PKCS1", "--key", "k", "--message", "72", "--raw"}),
    usage_mistake("sign_salt_for_pkcs1", {"sign", "--scheme", "RSA_PKCS1", "--key", "k", "--message", "72", "--salt", "20"}),
    usage_mistake("sign_negative_salt", {"sign", "--scheme", "RSA_PSS", "--key", "k", "--message", "72", "--salt", "-1"}),
    usage_mistake("sign_unknown_hash", {"sign", "--scheme", "RSA_PSS", "--key", "k", "--message", "72", "--hash", "MD5"}),
    usage_mistake("sign_without_message", {"sign", "--scheme", "EdDSA", "--key", "k"}),
    usage_mistake("sign_message_and_file", {"sign", "--scheme", "EdDSA", "--key", "k", "--message", "72", "--file", "f"}),

    // verify
    {"verify_ed25519_rfc8032", ed25519_verify({"--message", "72", "--signature", ED25519_SIGNATURE}), ED25519_PUBLIC, 0,
     exactly("valid\n"), NOTHING},
    {"verify_altered_message", ed25519_verify({"--message", "73", "--signature", ED25519_SIGNATURE}), ED25519_PUBLIC, 3,
     exactly("invalid\n"), NOTHING},
    {"verify_signature_not_hex", ed25519_verify({"--message", "72", "--signature", "0x" + ED25519_SIGNATURE}),
     ED25519_PUBLIC, 2, NOTHING, exactly("消息和签名必须是有效的十六进制格式\n")},
    {"verify_hash_the_scheme_does_not_take",
     ed25519_verify({"--message", "72", "--signature", ED25519_SIGNATURE, "--hash", "SM3"}), ED25519_PUBLIC, 2, NOTHING,
     exactly("签名验证失败: 不支持的哈希算法: SM3\n")},
    usage_mistake("verify_without_signature", {"verify", "--scheme", "EdDSA", "--key", "k", "--message", "72"}),
    usage_mistake("verify_raw_for_eddsa",
                  {"verify", "--scheme", "EdDSA", "--key", "k", "--message", "72", "--signature", "00", "--raw"}),

    // kex (exchanges that agree: key_exchange_commands_test.cpp)
    {"kex_dh_shared_without_keys", {"kex", "dh", "shared", "--bits", "1024", "--private", "/dev/null", "--public", "/dev/null"},
     "", 2, NOTHING, exactly("发送方计算共享密钥需要：发送方私钥和接收方公钥！\n")},
    {"kex_dh_shared_key_without_armour",
     {"kex", "dh", "shared", "--bits", "2048", "--private", KEY_FROM_STDIN, "--public", ANY_TEXT_FILE},
     ED25519_PRIVATE, 2, NOTHING, exactly("计算发送方共享密钥失败: 发送方私钥格式错误\n")},
    {"kex_dh_unreadable_parameters",
     {"kex", "dh", "keygen", "--bits", "512", "--params", KEY_FROM_STDIN, "--private", NO_FOLDER + "k", "--public",
      NO_FOLDER + "p"},
     ED25519_PRIVATE, 2, NOTHING, containing("无法读取DH参数: ")},
    usage_mistake("kex_dh_length_without_group",
                  {"kex", "dh", "keygen", "--bits", "512", "--private", NO_FOLDER + "k", "--public", NO_FOLDER + "p"}),
    {"kex_dh_length_without_group_names_params",
     {"kex", "dh", "shared", "--bits", "512", "--private", "k", "--public", "p"}, "", 1, NOTHING,
     containing("kex dh params --bits 512 --out FILE")},
    usage_mistake("kex_dh_parameters_for_a_fixed_group",
                  {"kex", "dh", "shared", "--bits", "1024", "--params", "x", "--private", "k", "--public", "p"}),
    usage_mistake("kex_dh_params_for_a_fixed_group", {"kex", "dh", "params", "--bits", "2048", "--out", NO_FOLDER + "x"}),
    usage_mistake("kex_dh_length_not_offered",
                  {"kex", "dh", "keygen", "--bits", "4096", "--private", NO_FOLDER + "k", "--public", NO_FOLDER + "p"}),
    {"kex_ecdh_shared_without_keys", {"kex", "ecdh", "shared", "--private", "/dev/null", "--public", "/dev/null"}, "", 2,
     NOTHING, exactly("发送方计算共享密钥需要：发送方私钥和接收方公钥！\n")},
    {"kex_ecdh_unwritable_folder",
     {"kex", "ecdh", "keygen", "--curve", "secp384r1", "--private", NO_FOLDER + "k", "--public", NO_FOLDER + "p"}, "", 2,
     NOTHING, exactly("保存文件时发生错误: " + NO_FOLDER + "p: No such file or directory\n")},
    usage_mistake("kex_ecdh_curve_not_offered",
                  {"kex", "ecdh", "keygen", "--curve", "secp521r1", "--private", "k", "--public", "p"}),
    usage_mistake("kex_without_algorithm", {"kex"}),
    // selftest: every algorithm's line; the failing case is the core's test over an altered table
    {"selftest_all_pass", {"selftest"}, "", 0, containing("SM4-ECB: ok\n"), NOTHING},
    usage_mistake("selftest_takes_no_arguments", {"selftest", "extra"}),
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
