#include "core/tools/mac_tool.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/text/hex_text.h"
#include "openssl_reference.h"
#include "refusal_text.h"

namespace ostrel {
namespace {

constexpr auto AES_CMAC = MacAlgorithm::AES128_CMAC;
constexpr auto SM4_CMAC = MacAlgorithm::SM4_CMAC;
constexpr auto SHA256_HMAC = MacAlgorithm::SHA256_HMAC;
constexpr auto SM3_HMAC = MacAlgorithm::SM3_HMAC;

constexpr const char* RFC_KEY = "2b7e151628aed2a6abf7158809cf4f3c";
constexpr const char* RFC_DATA = "6bc1bee22e409f96e93d7e117393172a";

std::string refusal(MacAlgorithm algorithm, std::string_view key, std::string_view data) {
    return testing::refusal_text_of([&] { generate_mac({algorithm, std::string(key), std::string(data)}); });
}

TEST(MacPage, ComputesEachAlgorithmsTag) {
    EXPECT_EQ(generate_mac({AES_CMAC, RFC_KEY, RFC_DATA}), "070a16b46b4d4144f79bdd9dd04a287c");
    // RFC 4231 test case 2.
    EXPECT_EQ(generate_mac({SHA256_HMAC, "4a656665", "7768617420646f2079612077616e7420666f72206e6f7468696e673f"}),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    const Bytes key = hex_to_bytes(RFC_KEY), data = hex_to_bytes(RFC_DATA);
    EXPECT_EQ(generate_mac({SM4_CMAC, RFC_KEY, RFC_DATA}), bytes_to_hex(testing::openssl_cmac("SM4-CBC", key, data)));
    EXPECT_EQ(generate_mac({SM3_HMAC, RFC_KEY, RFC_DATA}), bytes_to_hex(testing::openssl_hmac("SM3", key, data)));
    EXPECT_NE(generate_mac({SM4_CMAC, RFC_KEY, RFC_DATA}), generate_mac({AES_CMAC, RFC_KEY, RFC_DATA}));
}

// Blanks and line feeds leave the key before the CMAC length check; tabs and carriage
// returns count there and leave only in the hex conversion.
TEST(MacPage, CountsTheCmacKeyInCharactersBeforeConverting) {
    const std::string split_key = "2b7e1516 28aed2a6\nabf71588 09cf4f3c";
    EXPECT_EQ(generate_mac({AES_CMAC, split_key, " 6bc1bee2 2e409f96\ne93d7e11 7393172a "}),
              "070a16b46b4d4144f79bdd9dd04a287c");
    const std::string message = "CMAC算法密钥长度必须为16字节(32个十六进制字符)，当前长度：";
    EXPECT_EQ(refusal(AES_CMAC, std::string(RFC_KEY).substr(0, 30), RFC_DATA), message + "15字节");
    // An odd count is given in characters: half of it would claim the 16 bytes asked for.
    EXPECT_EQ(refusal(SM4_CMAC, std::string(RFC_KEY) + "0", RFC_DATA), message + "33个字符");
    EXPECT_EQ(refusal(SM4_CMAC, "2b7e151628aed2a6\tabf7158809cf4f3c", RFC_DATA), message + "33个字符");
    EXPECT_EQ(refusal(AES_CMAC, "2b7e151628aed2a6\rabf7158809cf4f3c", RFC_DATA), message + "33个字符");
    EXPECT_EQ(refusal(AES_CMAC, "中", RFC_DATA), message + "1个字符");
    EXPECT_EQ(refusal(AES_CMAC, "中文", RFC_DATA), message + "1字节");
    // 30 digits and two tabs pass the count but make a 15-byte key, which the engine refuses.
    EXPECT_EQ(refusal(AES_CMAC, "2b7e1516\t28aed2a6\tabf7158809cf4f", RFC_DATA), "MAC生成失败: 密钥长度必须为16字节");
    EXPECT_EQ(refusal(SM4_CMAC, "2b7e1516\t28aed2a6\tabf7158809cf4f", RFC_DATA),
              "MAC生成失败: SM4密钥长度必须为16字节");
}

TEST(MacPage, RefusesMissingOrInvalidInput) {
    EXPECT_EQ(refusal(AES_CMAC, RFC_KEY, " \n "), "请输入密钥和数据");
    EXPECT_EQ(refusal(SM3_HMAC, "", RFC_DATA), "请输入密钥和数据");
    EXPECT_EQ(refusal(AES_CMAC, "2b7e151628aed2a6abf7158809cf4f3g", RFC_DATA), "密钥和数据必须是有效的十六进制字符串");
    EXPECT_EQ(refusal(SHA256_HMAC, "00", "0"), "密钥和数据必须是有效的十六进制字符串");
}

// HMAC keys of any length; SM3-HMAC hashes keys longer than its 64-byte block.
TEST(MacPage, HmacsTakeKeysOfAnyLength) {
    const Bytes data = hex_to_bytes(RFC_DATA);
    for (std::size_t size : {1, 64, 65, 100}) {
        const Bytes key(size, 0x5A);
        const std::string key_text = bytes_to_hex(key);
        EXPECT_EQ(generate_mac({SM3_HMAC, key_text, RFC_DATA}), bytes_to_hex(testing::openssl_hmac("SM3", key, data)))
            << size;
        EXPECT_EQ(generate_mac({SHA256_HMAC, key_text, RFC_DATA}),
                  bytes_to_hex(testing::openssl_hmac("SHA256", key, data)))
            << size;
    }
}

}  // namespace
}  // namespace ostrel
