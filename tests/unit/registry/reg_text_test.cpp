// The REGEDIT4 text forms: hex lines and their breaks, DWORDs, escaped strings.
#include "registry/reg_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace bk {
namespace {

// One row of the hex-line test: byteCount bytes valued 0, 1, 2 and so on are encoded, and
// lineBreaks is the number of backslash-CRLF continuations expected.
struct HexCase {
    const char* label;
    size_t byteCount;
    const char* expectedTail; // what follows the last line break (or the whole when none)
    size_t lineBreaks;
};

// Lets gtest print a failing row by its label instead of its raw fields.
std::ostream& operator<<(std::ostream& out, const HexCase& c) {
    return out << c.label;
}

// Worked numbers: the first line holds 26 bytes after "hex:", so byte 27 (index 26, hex 1A) starts
// line two; line two holds 25 more (26 + 25 = 51), so byte 52 (index 51, hex 33) starts line
// three.
constexpr HexCase kHexCases[] = {
    {"empty", 0, "hex:", 0},
    {"one byte", 1, "hex:00", 0},
    {"26 bytes fit on one line", 26, "", 0},
    {"27 bytes put the last on a second line", 27, "1A", 1},
    {"51 bytes fill the second line", 51, "", 1},
    {"52 bytes start a third line", 52, "33", 2},
};

class RegHexDataTest : public testing::TestWithParam<HexCase> {};

TEST_P(RegHexDataTest, BreaksAfterEveryTwentyFifthByte) {
    const HexCase& c = GetParam();
    std::string bytes;
    // Each byte equals its index, so the hex text of the last byte is known in advance.
    for (size_t i = 0; i < c.byteCount; ++i) {
        bytes += static_cast<char>(i);
    }
    const std::string text = RegHexData("hex:", bytes);

    size_t breaks = 0;
    // Resuming at at + 1 counts each "\\\r\n" marker once.
    for (size_t at = text.find("\\\r\n"); at != std::string::npos;
         at = text.find("\\\r\n", at + 1)) {
        ++breaks;
    }
    EXPECT_EQ(breaks, c.lineBreaks);
    const size_t lastBreak = text.rfind("\r\n");
    const std::string tail = lastBreak == std::string::npos ? text : text.substr(lastBreak + 2);
    // An empty expectedTail means the tail is not checked for that row.
    if (*c.expectedTail != '\0') {
        EXPECT_EQ(tail, c.expectedTail);
    }
    // Every line but the last ends with ",\"; the first holds 26 bytes, the others 25.
    if (c.byteCount > 26) {
        // The first CRLF sits after "hex:" (4), 26 bytes of "XX," (78) and the backslash (1), at
        // index 83.
        EXPECT_EQ(text.find("\r\n"), std::string("hex:").size() + 26 * 3 + 1);
    } else {
        // On one line each byte takes two digits plus a comma, except the last, so n bytes give n
        // * 3 - 1 characters; one byte gives "hex:00", six in all.
        EXPECT_EQ(text.size(),
                  std::string("hex:").size() + (c.byteCount ? c.byteCount * 3 - 1 : 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegHexDataTest, testing::ValuesIn(kHexCases));

TEST(RegText, HexBytesAreUpperCaseAndCommaSeparated) {
    EXPECT_EQ(RegHexData("hex:", std::string("\x00\xab\xff", 3)), "hex:00,AB,FF");
    EXPECT_EQ(RegHexData(RegHexPrefix(0xb), std::string("\x01\x02", 2)), "hex(b):01,02");
    EXPECT_EQ(RegHexPrefix(0), "hex(0):");
    EXPECT_EQ(RegHexPrefix(7), "hex(7):");
    EXPECT_EQ(RegHexPrefix(0x1234), "hex(1234):");
}

TEST(RegText, DwordIsEightUpperCaseDigits) {
    EXPECT_EQ(RegDwordData(255), "dword:000000FF");
    // Negative values are written as their 32-bit two's-complement pattern.
    EXPECT_EQ(RegDwordData(-1), "dword:FFFFFFFF");
    EXPECT_EQ(RegDwordData(0), "dword:00000000");
    EXPECT_EQ(RegDwordData(INT32_MIN), "dword:80000000");
}

TEST(RegText, EscapeDoublesBackslashesOnlyQuoteAlsoEscapesQuotes) {
    // RegEscape doubles backslashes only and leaves quotes as they are; RegQuote escapes both and
    // wraps the result in quotes, so a"b\"c becomes "a\"b\\\"c".
    EXPECT_EQ(RegEscape("C:\\D7\\"), "C:\\\\D7\\\\");
    EXPECT_EQ(RegEscape("\\\\"), "\\\\\\\\");
    EXPECT_EQ(RegEscape(""), "");
    EXPECT_EQ(RegEscape("say \"hi\""), "say \"hi\"");
    EXPECT_EQ(RegQuote("C:\\D7\\"), "\"C:\\\\D7\\\\\"");
    EXPECT_EQ(RegQuote("a\"b\\\"c"), "\"a\\\"b\\\\\\\"c\"");
    EXPECT_EQ(RegQuote(""), "\"\"");
}

} // namespace
} // namespace bk
