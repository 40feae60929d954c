#include "core/tools/hex_text.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "refusal_text.h"

namespace ostrel {
namespace {

struct HexCase {
    const char* text;
    const char* expected_hex;  // nullptr when the conversion must fail
    const char* expected_message;
};

void PrintTo(const HexCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class HexToBytes : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexToBytes, ConvertsOrRefusesWithTheExactMessage) {
    const HexCase& c = GetParam();
    if (c.expected_hex) {
        EXPECT_EQ(bytes_to_hex(hex_to_bytes(c.text)), c.expected_hex);
        return;
    }
    EXPECT_EQ(testing::refusal_text_of([&] { hex_to_bytes(c.text); }), c.expected_message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexToBytes,
    ::testing::Values(
        HexCase{" 0a 1B\r\n\t", "0a1b", nullptr},
        HexCase{"DeadBEEF", "deadbeef", nullptr},
        HexCase{"0a1", nullptr, "无效的十六进制字符串: 十六进制字符串长度必须为偶数，当前长度: 3"},
        HexCase{"zz0g", nullptr, "无效的十六进制字符串: 包含非法字符: g, z"},
        HexCase{"   ", nullptr, "无效的十六进制字符串: 十六进制字符串为空"},
        HexCase{"", nullptr, "无效的十六进制字符串: 十六进制字符串为空"},
        HexCase{"0x12", nullptr, "无效的十六进制字符串: 包含非法字符: x"},
        // Characters, not bytes, are counted and listed: two CJK characters are an even length.
        HexCase{"中文", nullptr, "无效的十六进制字符串: 包含非法字符: 中, 文"},
        HexCase{"0\v", nullptr, "无效的十六进制字符串: 包含非法字符: \v"}));

TEST(BytesToHex, WritesTwoLowerCaseDigitsPerByte) {
    EXPECT_EQ(bytes_to_hex(Bytes{0xAB, 0x01}), "ab01");
    EXPECT_EQ(bytes_to_upper_hex(Bytes{0xAB, 0x01}), "AB01");
    EXPECT_EQ(bytes_to_hex(Bytes{}), "");
}

TEST(CleanHexString, RemovesOnlyTheFourSeparators) {
    EXPECT_EQ(clean_hex_string(" a\tb\rc\nd\ve"), "abcd\ve");
}

struct CounterCase {
    const char* text;
    const char* standard;
    const char* she;
};

TEST(LengthCounter, FollowsTheRuleOfEachVariant) {
    const CounterCase cases[] = {
        {"00 11\n22", "[06]", "[06]"},
        {"0011\t22", "[06]", "[07]"},
        {"00\r\n11", "[04]", "[05]"},
        {"", "[00]", "[00]"},
        {"    ", "[00]", "[00]"},
        {"\t 5 \t", "[01]", "[01]"},      // both ends are trimmed before counting
        {"中文ab", "[04]", "[04]"},       // characters, not bytes
        {"\u3000ab\u3000", "[02]", "[02]"},  // any Unicode white space is trimmed at the ends
    };
    for (const CounterCase& c : cases) {
        EXPECT_EQ(length_counter_text(c.text), c.standard) << c.text;
        EXPECT_EQ(length_counter_text(c.text, CounterRule::She), c.she) << c.text;
    }
    EXPECT_EQ(length_counter_text(std::string(150, 'a')), "[150]");
}

}  // namespace
}  // namespace ostrel
