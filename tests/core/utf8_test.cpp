#include "core/tools/utf8.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(TrimText, RemovesUnicodeSpaceAtBothEndsAndKeepsEveryOtherByte) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"\u3000 ab c\t\r\n", "ab c"},
        {"\u00a0中文\u2003", "中文"},
        {" \xff" "ab\xfe ", "\xff" "ab\xfe"},  // bytes that are not UTF-8 stay untouched
        {"ab\xe3\x80", "ab\xe3\x80"},          // a cut-off white-space sequence is not white space
        {" \t\u3000 ", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(trim_text(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace ostrel
