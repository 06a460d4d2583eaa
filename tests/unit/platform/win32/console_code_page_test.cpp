// Which code page holds a text on Windows: the conversion, asked for no look-alikes, must leave
// every character as it is.
#include "platform/console.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

struct HoldsCase {
    unsigned codePage;
    const char* text;
    bool holds;
};

const HoldsCase kCases[] = {
    {1252, "C:\\Délphi\\Bpl", true},
    {1252, "€ ü ß", true},
    // 'ā' would become 'a' by best fit: not held.
    {1252, "ā", false},
    {1252, "版本", false},
    {936, "版本：7", true},
    {936, "é", true},
    {936, "\xF0\x9F\x98\x80", false},
    {437, "é ü", true},
    {437, "€", false},
};

class CodePageHoldsOnWindows : public testing::TestWithParam<HoldsCase> {};

TEST_P(CodePageHoldsOnWindows, KeepsEveryCharacterOrSaysNo) {
    const HoldsCase& c = GetParam();
    EXPECT_EQ(CodePageHolds(c.codePage, c.text), c.holds) << c.codePage << " " << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, CodePageHoldsOnWindows, testing::ValuesIn(kCases));

} // namespace
} // namespace bk
