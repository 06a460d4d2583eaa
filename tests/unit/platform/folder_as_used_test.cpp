// The folder as the system will use it: every spelling Windows takes for a folder (trailing dots
// and spaces of a part, "." and "..", "/", doubled separators, a relative path) names the same
// folder, whether it exists, partly exists or is still to be made.
#include "platform/file_system.h"
#include "platform/folder_as_used.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

class FolderAsUsedTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_.Path() / "Windows" / "System32");
        fs::create_directories(scratch_.Path() / "Other");
        base_ = FolderAsUsed(scratch_.SystemPath());
    }
    std::string In(const std::string& relative) const {
        return scratch_.SystemPath() + "\\" + relative;
    }

    test::ScratchFolder scratch_;
    std::string base_;
};

struct SpellingCase {
    const char* spelling; // below the scratch folder
    const char* used;     // below FolderAsUsed of the scratch folder
};

const SpellingCase kSpellings[] = {
    {"Windows\\System32", "\\Windows\\System32"},
    {"Windows.\\System32", "\\Windows\\System32"},
    {"Windows \\System32", "\\Windows\\System32"},
    {"Windows\\System32.", "\\Windows\\System32"},
    {"Windows\\System32\\", "\\Windows\\System32"},
    {"Windows\\System32 .", "\\Windows\\System32"},
    {"Windows/System32", "\\Windows\\System32"},
    {"Windows\\\\System32", "\\Windows\\System32"},
    {"Windows\\.\\System32\\.", "\\Windows\\System32"},
    {"Other\\..\\Windows\\System32", "\\Windows\\System32"},
    {"Other\\..\\Windows.\\System32\\..\\System32", "\\Windows\\System32"},
    // Below an existing folder, still to be made: the rest follows as normalised.
    {"Windows.\\System32\\Delphi\\Bpl", "\\Windows\\System32\\Delphi\\Bpl"},
    {"Windows\\System32\\Delphi\\Bpl.", "\\Windows\\System32\\Delphi\\Bpl"},
    {"Windows\\System32\\New\\..\\Bpl", "\\Windows\\System32\\Bpl"},
    {"Missing\\Sub", "\\Missing\\Sub"},
};

TEST_F(FolderAsUsedTest, EverySpellingNamesTheFolderTheSystemUses) {
    for (const SpellingCase& c : kSpellings) {
        EXPECT_EQ(FolderAsUsed(In(c.spelling)), base_ + c.used) << c.spelling;
    }
}

TEST_F(FolderAsUsedTest, ARelativePathIsTakenFromTheCurrentFolder) {
    const std::string current = CurrentFolder();
    ASSERT_TRUE(SetCurrentFolder(In("Other")));
    const std::string relative = FolderAsUsed("..\\Windows.\\System32");
    const std::string here = FolderAsUsed(".");
    SetCurrentFolder(current);
    EXPECT_EQ(relative, base_ + "\\Windows\\System32");
    EXPECT_EQ(here, base_ + "\\Other");
}

TEST_F(FolderAsUsedTest, TheScratchFolderItselfIsFullWithoutATrailingBackslash) {
    EXPECT_FALSE(base_.empty());
    EXPECT_NE(base_.back(), '\\');
    EXPECT_EQ(FolderAsUsed(scratch_.SystemPath() + "\\"), base_);
    EXPECT_EQ(FolderAsUsed(""), "");
}

} // namespace
} // namespace bk
