// Masks found by fuzzing: many stars over a long text must end at once with the right answer.
#include "ziplib/wildcard_match.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace bk {
namespace {

struct ManyStarsCase {
    const char* name;
    std::string pattern;
    std::string text;
    bool matches;
};

std::ostream& operator<<(std::ostream& out, const ManyStarsCase& c) {
    return out << c.name;
}

std::string Repeat(const std::string& piece, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += piece;
    }
    return result;
}

// A plain search tries every way of sharing the text out among the stars before it gives up:
// hundreds of characters over a dozen stars would not end in a lifetime.
const ManyStarsCase kManyStars[] = {
    {"restricted stars", Repeat("*<a-b>a", 12) + "c", std::string(300, 'a'), false},
    {"sets after stars", Repeat("*<a-c>", 12) + "*d", std::string(300, 'b'), false},
    {"stars behind case folding", Repeat("*A", 12) + "*B", std::string(300, 'a') + "b", true},
    // The fuzzer's own input: the last star's restriction never closes, so nothing matches.
    {"fuzzer input", "*XX*X*X*XX*X*X?*<\"",
     std::string("\x00\x00\x00\x00XXXXX[a]XXXXX<^XX\x01\x00\x7f\xff\x87\x94+\x97\x0f\x00XXXxXXXXX."
                 "XXXXX.XXXBXXB\x0fXXXXX\x94+\x97\x0f\x00XXXxXX\x00XX\x88XXXXX\x86PX<!",
                 85),
     false},
};

class WildcardManyStars : public ::testing::TestWithParam<ManyStarsCase> {};

TEST_P(WildcardManyStars, EndsWithTheRightAnswer) {
    const ManyStarsCase& c = GetParam();
    EXPECT_EQ(WildcardMatches(c.pattern, c.text), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Fuzzed, WildcardManyStars, ::testing::ValuesIn(kManyStars));

} // namespace
} // namespace bk
