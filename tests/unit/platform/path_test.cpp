// Path texts: splitting, trailing backslashes, full paths, and the ANSI forms that count
// characters rather than bytes.
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/path.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace bk {
namespace {

struct SplitCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* drive;
};

std::ostream& operator<<(std::ostream& out, const SplitCase& c) {
    return out << '"' << c.path << '"';
}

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
    EXPECT_EQ(FolderPartOf(c.path) + NamePartOf(c.path), c.path);
    EXPECT_EQ(DrivePartOf(c.path), c.drive);
    EXPECT_EQ(HasFolderPart(c.path), std::string(c.folder).size() > 0);
    // ASCII text is the same whichever way it is scanned.
    EXPECT_EQ(AnsiFolderPartOf(c.path), c.folder);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathSplit, testing::ValuesIn(kSplitCases));

TEST(PathSplit, LastSeparatorBeforeAPosition) {
    const std::string path = "C:\\a\\pkg:";
    EXPECT_EQ(LastSeparatorOf(path), 8u);
    EXPECT_EQ(LastSeparatorOf(path, 7), 4u);
    EXPECT_EQ(LastSeparatorOf(path, 1), 1u);
    EXPECT_EQ(LastSeparatorOf("abc"), std::string::npos);
}

struct TrailCase {
    const char* path;
    const char* with;
    const char* without;
    const char* prefix;
};

std::ostream& operator<<(std::ostream& out, const TrailCase& c) {
    return out << '"' << c.path << '"';
}

constexpr TrailCase kTrailCases[] = {
    {"C:\\A", "C:\\A\\", "C:\\A", "C:\\A\\"},
    {"C:\\A\\", "C:\\A\\", "C:\\A", "C:\\A\\"},
    {"C:\\A\\\\", "C:\\A\\\\", "C:\\A\\", "C:\\A\\\\"}, // one backslash only
    {"C:\\", "C:\\", "C:", "C:\\"},
    {"sub", "sub\\", "sub", "sub\\"},
    {"", "\\", "", ""}, // no folder: the root, or the current folder
};

class TrailingBackslash : public testing::TestWithParam<TrailCase> {};

TEST_P(TrailingBackslash, AddedOrTakenOnce) {
    const TrailCase& c = GetParam();
    EXPECT_EQ(WithTrailingBackslash(c.path), c.with);
    EXPECT_EQ(WithoutTrailingBackslash(c.path), c.without);
    EXPECT_EQ(FolderPrefixOf(c.path), c.prefix);
    EXPECT_EQ(AnsiWithTrailingBackslash(c.path), c.with);
    EXPECT_EQ(AnsiWithoutTrailingBackslash(c.path), c.without);
}

INSTANTIATE_TEST_SUITE_P(Paths, TrailingBackslash, testing::ValuesIn(kTrailCases));

TEST(FullPath, NamesOnePlaceWhateverIsCurrent) {
    // Where paths carry drives, the temporary folder has one.
    const bool drives = TempFolder().size() > 2 && TempFolder()[1] == ':';
    EXPECT_TRUE(IsFullPath(TempFolder()));
    for (const char* relative : {"", "Projects\\Bpl\\", ".\\Bpl\\", "%systemroot%\\System32\\"}) {
        EXPECT_FALSE(IsFullPath(relative)) << relative;
    }
    // Below the current drive's root, or on the current drive's current folder: not full on
    // Windows. On POSIX "\\" is the root, and "C:" is a plain name.
    EXPECT_EQ(IsFullPath("\\Projects\\Bpl\\"), !drives);
    EXPECT_FALSE(IsFullPath("C:Projects\\"));
    EXPECT_EQ(IsFullPath("C:\\Projects\\"), drives);
    EXPECT_EQ(IsFullPath("\\\\server\\share\\Bpl\\"), true);
}

struct DotsCase {
    const char* path;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const DotsCase& c) {
    return out << '"' << c.path << '"';
}

constexpr DotsCase kDotsCases[] = {
    {"C:\\a\\.\\b\\..\\c\\", "C:\\a\\c"},
    {"C:\\a\\b\\..\\..", "C:\\"},
    {"C:\\..\\..\\x", "C:\\x"}, // never above the root
    {"C:\\", "C:\\"},
    {"C:", "C:"},
    {"C:..\\x\\.", "C:x"},      // the drive's current folder: no backslash added
    {"c:/a//./b/", "c:\\a\\b"}, // slashes and repeated separators
    {"\\x\\..\\..\\y", "\\y"},
    {"a\\..\\..\\b\\.\\c", "b\\c"}, // relative: taken from its start
    {"a\\..", ""},
    {".", ""},
    {"", ""},
    {"...\\.a\\..b", "...\\.a\\..b"}, // names that only start with dots stay
    {"\\\\server\\share\\x\\..\\..\\y", "\\\\server\\share\\y"},
    {"\\\\server\\share", "\\\\server\\share"},
    {"\\\\server\\share\\..", "\\\\server\\share\\"},
    {"//server/share/a/../b", "\\\\server\\share\\b"},
};

class RemoveDotsTest : public testing::TestWithParam<DotsCase> {};

TEST_P(RemoveDotsTest, DropsDotsAndClimbsBelowThePrefix) {
    const DotsCase& c = GetParam();
    EXPECT_EQ(RemoveDots(c.path), c.expected);
    EXPECT_EQ(AnsiRemoveDots(c.path), c.expected);
    // Worked out once, nothing is left to work out.
    EXPECT_EQ(RemoveDots(c.expected), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, RemoveDotsTest, testing::ValuesIn(kDotsCases));

struct ParentCase {
    const char* path;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const ParentCase& c) {
    return out << c.path;
}

constexpr ParentCase kParentCases[] = {
    {"C:\\Tools\\D7\\Bin\\", "C:\\Tools\\D7\\"},
    {"C:\\Tools\\D7\\Bin", "C:\\Tools\\D7\\"},
    {"C:\\", "C:\\"},
    {"C:\\D7\\", "C:\\D7"},
    {"C:\\D7", "C:\\D7"},
    {"D7", ""},
    {"", ""},
    {"\\\\server\\share\\D7\\", "\\\\server\\share\\"},
};

class ParentFolder : public testing::TestWithParam<ParentCase> {};

TEST_P(ParentFolder, GivesTheParentWithItsBackslash) {
    EXPECT_EQ(AnsiParentFolderOf(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParentFolder, testing::ValuesIn(kParentCases));

TEST(ParentFolder, CountsCharactersNotBytes) {
    // "中\x\" is four characters: the backslash before x is the second, a root's, so the text
    // comes back without its final backslash. Counted in bytes it would be the fourth.
    const std::string middle = Utf8ToAnsi("\xE4\xB8\xAD");
    EXPECT_EQ(AnsiParentFolderOf(middle + "\\x\\"), middle + "\\x");
    const std::string folder = Utf8ToAnsi("C:\\\xE4\xB8\xAD\xE6\x96\x87\\Bin\\");
    EXPECT_EQ(AnsiParentFolderOf(folder), Utf8ToAnsi("C:\\\xE4\xB8\xAD\xE6\x96\x87\\"));
}

// In a double-byte ANSI code page the trail byte of a character may have a backslash's value:
// the Ansi forms must not take it for one. 表 is such a character in code page 932; in other
// code pages that hold it (UTF-8 on POSIX, 936) it has no such byte, and the check is the
// plain one; where the code page cannot hold it, the test does not run.
TEST(AnsiPaths, ATrailByteIsNoBackslash) {
    const std::string kanji = Utf8ToAnsi("\xE8\xA1\xA8"); // 表: 0x95 0x5C in code page 932
    if (AnsiToUtf8(kanji) != "\xE8\xA1\xA8") {
        GTEST_SKIP() << "the ANSI code page has no such character";
    }
    const std::string folder = "C:\\" + kanji;
    EXPECT_EQ(AnsiFolderPartOf(folder + "\\a.bpl"), folder + "\\");
    EXPECT_EQ(AnsiFolderPartOf(folder), "C:\\");
    EXPECT_EQ(AnsiWithTrailingBackslash(folder), folder + "\\");
    EXPECT_EQ(AnsiWithoutTrailingBackslash(folder), folder);
    EXPECT_EQ(AnsiWithoutTrailingBackslash(folder + "\\"), folder);
}

// A double-byte character whose trail byte is 0x5C, 縗 in code page 936 (0xBF 0x5C) and 表 in
// 932 (0x95 0x5C), must stay whole: taken byte by byte, its trail byte would end a part, and
// the ".." after it would take only its lead byte away. Where the ANSI code page does not hold
// the character, or holds it without such a byte (UTF-8 on POSIX), the check is the plain one.
TEST(AnsiPaths, RemoveDotsKeepsADoubleByteCharacterWhole) {
    int held = 0;
    for (const char* utf8 : {"\xE7\xB8\x97", "\xE8\xA1\xA8"}) { // 縗, 表
        const std::string character = Utf8ToAnsi(utf8);
        if (AnsiToUtf8(character) != utf8) {
            continue;
        }
        ++held;
        const std::string folder = "C:\\" + character;
        EXPECT_EQ(AnsiRemoveDots(folder + "\\x\\.."), folder);
        EXPECT_EQ(AnsiRemoveDots(folder + "\\."), folder);
        EXPECT_EQ(AnsiRemoveDots("C:\\a\\..\\" + character + "\\" + character),
                  folder + "\\" + character);
        EXPECT_EQ(AnsiRemoveDots(folder + "\\..\\b"), "C:\\b");
    }
    if (held == 0) {
        GTEST_SKIP() << "the ANSI code page holds neither character";
    }
}

} // namespace
} // namespace bk
