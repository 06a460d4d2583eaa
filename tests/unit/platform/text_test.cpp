// The small text helpers every layer shares.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bk {
namespace {

// A line ends at CR LF, a lone LF or a lone CR. A final line end adds no empty line, so "\r\r\n"
// gives two empty lines, and empty input gives none.
TEST(TextHelpers, LinesSplitAsAStringListDoes) {
    EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
    EXPECT_EQ(SplitLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitLines("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitLines("\r\r\n"), (std::vector<std::string>{"", ""}));
}

// With one argument only spaces and tabs are trimmed; a second argument replaces that set.
TEST(TextHelpers, TrimmingTakesOnlyTheGivenCharacters) {
    EXPECT_EQ(Trim(" \tKey = v \t"), "Key = v");
    EXPECT_EQ(TrimLeft("  a  "), "a  ");
    EXPECT_EQ(TrimRight("  a  "), "  a");
    EXPECT_EQ(Trim("\r\na\r\n"), "\r\na\r\n"); // line ends are no blanks
    EXPECT_EQ(Trim("\r\n a\r\n", " \t\r\n"), "a");
    EXPECT_EQ(Trim(" \t "), "");
    // Leading control bytes and the space are taken from both ends, as \x01, space, \x1f and tab
    // show. DEL (0x7F) is kept.
    EXPECT_EQ(TrimControls("\x01 C:\\D7\\\x1f\t"), "C:\\D7\\");
    EXPECT_EQ(TrimControls("\x7f"), "\x7f");
}

TEST(TextHelpers, AsciiCaseLeavesOtherBytesAlone) {
    const std::string chinese = "\xE5\xA4\x87\xE4\xBB\xBD"; // UTF-8 bytes above 0x7F
    EXPECT_EQ(LowerAscii("RTL70.Bpl" + chinese), "rtl70.bpl" + chinese);
    EXPECT_EQ(UpperAscii("rtl70.Bpl" + chinese), "RTL70.BPL" + chinese);
    EXPECT_TRUE(SameTextAscii("Known Packages", "KNOWN packages"));
    EXPECT_FALSE(SameTextAscii("a", "ab"));
    // 0xC4 and 0xE4 differ by 0x20, like an ASCII case pair, but lie outside A to Z, so they stay
    // unequal.
    EXPECT_FALSE(SameTextAscii("\xC4", "\xE4")); // only A to Z fold
}

} // namespace
} // namespace bk
