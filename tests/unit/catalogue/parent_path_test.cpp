// Parent folders of paths: the parent with its backslash, double-byte names, ExtractFilePath.
#include "catalogue/parent_path.h"
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <ostream>

namespace bk {
namespace {

struct PathCase {
    const char* path;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const PathCase& c) {
    return out << c.path;
}

constexpr PathCase kParentCases[] = {
    {"C:\\Tools\\D7\\Bin\\", "C:\\Tools\\D7\\"},
    {"C:\\Tools\\D7\\Bin", "C:\\Tools\\D7\\"},
    {"C:\\", "C:\\"},
    {"C:\\D7\\", "C:\\D7"},
    {"C:\\D7", "C:\\D7"},
    {"D7", ""},
    {"", ""},
    {"\\\\server\\share\\D7\\", "\\\\server\\share\\"},
};

class GetParentPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(GetParentPathTest, GivesTheParentWithItsBackslash) {
    EXPECT_EQ(GetParentPath(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GetParentPathTest, testing::ValuesIn(kParentCases));

TEST(GetParentPath, CountsCharactersNotBytes) {
    // "中\x\" is four characters: the backslash before x is the second, a root's, so the text
    // comes back without its final backslash. Counted in bytes it would be the fourth.
    const std::string middle = Utf8ToAnsi("\xE4\xB8\xAD");
    EXPECT_EQ(GetParentPath(middle + "\\x\\"), middle + "\\x");
    const std::string folder = Utf8ToAnsi("C:\\\xE4\xB8\xAD\xE6\x96\x87\\Bin\\");
    EXPECT_EQ(GetParentPath(folder), Utf8ToAnsi("C:\\\xE4\xB8\xAD\xE6\x96\x87\\"));
}

TEST(ExtractFilePath, CutsAfterTheLastBackslashOrColon) {
    EXPECT_EQ(ExtractFilePath("C:\\Delphi7\\Bin\\delphi32.exe"), "C:\\Delphi7\\Bin\\");
    EXPECT_EQ(ExtractFilePath("C:delphi32.exe"), "C:");
    EXPECT_EQ(ExtractFilePath("delphi32.exe"), "");
    EXPECT_EQ(ExtractFilePath(""), "");
}

} // namespace
} // namespace bk
