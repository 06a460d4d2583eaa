// The mask matcher: its table of cases, result codes, and long texts.
#include "ziplib/wildcard_match.h"

#include <gtest/gtest.h>

#include <ostream>

namespace bk {
namespace {

struct MatchCase {
    const char* pattern;
    const char* text;
    bool matches;
};

std::ostream& operator<<(std::ostream& out, const MatchCase& c) {
    return out << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
}

constexpr MatchCase kCases[] = {
    {"*.*", "abc.def", true},
    {"*.*", "dir\\name.ext", true},
    {"*.*", "readme", false},
    {"*.bpl", "C:\\X\\Y.BPL", true},
    {"*.BPL", "c:\\x\\y.bpl", true},
    {"*", "", true},
    {"*", "anything at all", true},
    {"", "", true},
    {"", "a", false},
    {"a", "", false},
    {"a*", "a", true},
    {"a**", "a", false},
    {"a**", "ab", true},
    {"?*", "a", true},
    {"*?", "a", true},
    {"*??", "a", false},
    {"a*?", "ab", true},
    {"?", "\\", true},
    {"a?c", "a.c", true},
    {"<a-c>x", "bx", true},
    {"<a-c>x", "Bx", true},
    {"<!a-c>x", "bx", false},
    {"<^a-c>x", "bx", false},
    {"<!a-c>x", "dx", true},
    {"<c-a>x", "ax", false},
    {"<c-a>x", "cx", false},
    {"<>", "a", false},
    {"<a", "a", false},
    {"<a->", "a", false},
    {"<!>", "a", false},
    {"<-a>x", "-x", true},
    {"<xa-c>", "b", true},
    {"*<>", "abc", false},
    {"*<a-z", "abc", false},
    {"*<0-9>x", "12x", true},
    {"*<0-9>x", "1ax", false},
    {"*<a-z>", "abc", true},
    {"*<a-z>", "ab1", false},
    {"*<a-z>", "", false},
    {"*<a-z>1", "a", false},
    {"*<!0-9>.txt", "abc.txt", true},
    {"*<!0-9>.txt", "ab1.txt", false},
    {"[a]", "[a]", true},
    {"[a]", "a", false},
    {"*\\bin\\*.dcu", "lib\\bin\\unit.dcu", true},
    {"*\\bin\\*.dcu", "lib\\src\\unit.dcu", false},
    {"*a*b*c", "xaxbxc", true},
    {"*a*b*c", "xaxcxb", false},
};

class WildcardTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardTable, MatchesAsTheTableSays) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(WildcardMatches(c.pattern, c.text), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, WildcardTable, ::testing::ValuesIn(kCases));

TEST(Wildcard, ResultCodesSayWhyAMatchEnded) {
    EXPECT_EQ(MatchPattern("abc", "abc"), mrMatch);
    EXPECT_EQ(MatchPattern("ab", "abc"), mrPatternUsedUp);
    EXPECT_EQ(MatchPattern("abc", "ab"), mrTextUsedUp);
    EXPECT_EQ(MatchPattern("<x-z>", "a"), mrNotInSet);
    EXPECT_EQ(MatchPattern("abd", "abc"), mrLiteralDiffers);
    EXPECT_EQ(MatchPattern("<a", "a"), mrMalformedSet);
    // A set that never closes is malformed, even when its first item accepts.
    EXPECT_EQ(MatchPattern("<ab-", "a"), mrMalformedSet);
}

// The recursion follows the stars, not the text: a megabyte of text needs no deep stack.
TEST(Wildcard, LongTextsAreMatchedWithoutDeepRecursion) {
    std::string text(1 << 20, 'a');
    text += ".bpl";
    EXPECT_TRUE(WildcardMatches("*.bpl", text));
    EXPECT_TRUE(WildcardMatches("a*a*.BPL", text));
    EXPECT_FALSE(WildcardMatches("*.dcu", text));
    EXPECT_TRUE(WildcardMatches("*<a>.bpl", text));
    EXPECT_FALSE(WildcardMatches("*<b>.bpl", text));
    const std::string pattern(1 << 20, '?');
    EXPECT_TRUE(WildcardMatches(pattern + "*", text));
}

// Many stars over a long run of one letter: each continuation is tried once, so the answer
// comes in a moment instead of after trying every way to share the text among the stars.
TEST(Wildcard, ManyStarsDoNotMultiplyTheWork) {
    const std::string text(3000, 'a');
    EXPECT_FALSE(WildcardMatches("*a*a*a*a*a*a*a*a*b", text));
    EXPECT_TRUE(WildcardMatches("*a*a*a*a*a*a*a*a*a", text));
    EXPECT_FALSE(WildcardMatches("*<a>*<a>*<a>*<a>b", text));
}

} // namespace
} // namespace bk
