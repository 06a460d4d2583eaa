// Path splitting and the small text helpers every layer shares.
#include "platform/path.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace bk {
namespace {

// One path with the folder, name and drive parts it must split into.
struct SplitCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* drive;
};

std::ostream& operator<<(std::ostream& out, const SplitCase& c) {
    return out << '"' << c.path << '"';
}

// A UNC path's drive is "\\server\share"; a bare "\\server" is its own drive, and its folder part
// is just the two backslashes.
constexpr SplitCase kSplitCases[] = {
    {"C:\\D7\\Bin\\rtl70.bpl", "C:\\D7\\Bin\\", "rtl70.bpl", "C:"},
    {"C:rtl70.bpl", "C:", "rtl70.bpl", "C:"},
    {"C:\\", "C:\\", "", "C:"},
    {"rtl70.bpl", "", "rtl70.bpl", ""},
    {"\\tmp\\x", "\\tmp\\", "x", ""},
    {"\\\\server\\share\\x\\a.bpl", "\\\\server\\share\\x\\", "a.bpl", "\\\\server\\share"},
    {"\\\\server", "\\\\", "server", "\\\\server"},
    {"sub\\pkg:stream", "sub\\pkg:", "stream", ""}, // a colon beyond the drive splits too
    {"", "", "", ""},
};

class PathSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(PathSplit, FolderNameAndDrive) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(FolderPartOf(c.path), c.folder);
    EXPECT_EQ(NamePartOf(c.path), c.name);
    // The folder part and the name part together give back the path unchanged.
    EXPECT_EQ(FolderPartOf(c.path) + NamePartOf(c.path), c.path);
    EXPECT_EQ(DrivePartOf(c.path), c.drive);
    // HasFolderPart is true exactly when the folder part is non-empty.
    EXPECT_EQ(HasFolderPart(c.path), std::string(c.folder).size() > 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathSplit, testing::ValuesIn(kSplitCases));

TEST(PathSplit, LastSeparatorBeforeAPosition) {
    const std::string path = "C:\\a\\pkg:";
    // In "C:\a\pkg:" the colon at index 8 counts as a separator; from position 7 the search goes
    // back to the backslash at 4, and from 1 it finds the drive's colon at 1 itself.
    EXPECT_EQ(LastSeparatorOf(path), 8u);
    EXPECT_EQ(LastSeparatorOf(path, 7), 4u);
    EXPECT_EQ(LastSeparatorOf(path, 1), 1u);
    EXPECT_EQ(LastSeparatorOf("abc"), std::string::npos);
}

TEST(TextHelpers, LinesSplitAsAStringListDoes) {
    // Empty text gives no lines, and a final line end adds no empty line; CR LF, LF and CR each
    // end a line, so "\r\r\n" is two empty lines.
    EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
    EXPECT_EQ(SplitLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitLines("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitLines("\r\r\n"), (std::vector<std::string>{"", ""}));
}

TEST(TextHelpers, TrimmingTakesOnlyTheGivenCharacters) {
    // By default only spaces and tabs are trimmed; the second argument gives the characters to
    // trim instead.
    EXPECT_EQ(Trim(" \tKey = v \t"), "Key = v");
    EXPECT_EQ(TrimLeft("  a  "), "a  ");
    EXPECT_EQ(TrimRight("  a  "), "  a");
    EXPECT_EQ(Trim("\r\na\r\n"), "\r\na\r\n"); // line ends are no blanks
    EXPECT_EQ(Trim("\r\n a\r\n", " \t\r\n"), "a");
    EXPECT_EQ(Trim(" \t "), "");
    // TrimControls removes control bytes and spaces from both ends but keeps 0x7F.
    EXPECT_EQ(TrimControls("\x01 C:\\D7\\\x1f\t"), "C:\\D7\\");
    EXPECT_EQ(TrimControls("\x7f"), "\x7f");
}

TEST(TextHelpers, AsciiCaseLeavesOtherBytesAlone) {
    const std::string chinese = "\xE5\xA4\x87\xE4\xBB\xBD"; // UTF-8 bytes above 0x7F
    // Only ASCII letters change case; the UTF-8 bytes above 0x7F pass through unchanged.
    EXPECT_EQ(LowerAscii("RTL70.Bpl" + chinese), "rtl70.bpl" + chinese);
    EXPECT_EQ(UpperAscii("rtl70.Bpl" + chinese), "RTL70.BPL" + chinese);
    EXPECT_TRUE(SameTextAscii("Known Packages", "KNOWN packages"));
    EXPECT_FALSE(SameTextAscii("a", "ab"));
    // 0xC4 and 0xE4 differ only in the case bit, yet they are not folded together.
    EXPECT_FALSE(SameTextAscii("\xC4", "\xE4")); // only A to Z fold
}

} // namespace
} // namespace bk
