// Listing a folder's package files and finding the system folder.
#include "app/backup/package_files.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Sorted(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(ExpandEnvPath, ExpandsReferencesAndTrims) {
    ASSERT_TRUE(SetEnvVariable("BK_TEST_ROOT", " C:\\Windows\t"));
    EXPECT_EQ(ExpandEnvPath("%BK_TEST_ROOT%"), "C:\\Windows");
    EXPECT_EQ(ExpandEnvPath("%bk_test_root%\\System32\\"), "C:\\Windows\t\\System32\\");
    EXPECT_EQ(ExpandEnvPath("  C:\\no reference\\  "), "  C:\\no reference\\  ");
    EXPECT_EQ(ExpandEnvPath("%BK_TEST_UNSET%\\x"), "%BK_TEST_UNSET%\\x");
    EXPECT_EQ(ExpandEnvPath("100%"), "100%");

    const std::string systemRoot = GetEnvVariable("SystemRoot");
    if (!systemRoot.empty()) { // set on Windows and under Wine
        EXPECT_EQ(ExpandEnvPath("%systemroot%\\System32\\"), systemRoot + "\\System32\\");
    }
}

TEST(ListFilesWithExtension, ListsThePackagesOfOneFolder) {
    test::ScratchFolder folder;
    for (const char* name : {"a.bpl", "B.BPL", "c.Bpl", "d.bpl.bak", "e.dcp", "bpl", "ro.bpl",
                             "sub/inner.bpl", "x.bpl/inside.txt", ".hidden.bpl"}) {
        test::WriteFile(folder.Path() / fs::path(name).make_preferred(), "package");
    }
    // Hidden on both systems: a leading dot on POSIX, the attribute on Windows.
    ASSERT_TRUE(FileSetAttr(folder.SystemPath(".hidden.bpl"), faHidden | faArchive));
    ASSERT_TRUE(FileSetAttr(folder.SystemPath("ro.bpl"), faReadOnly | faArchive));

    const std::string base = folder.SystemPath() + "\\";
    const std::vector<std::string> expected{base + "B.BPL", base + "a.bpl", base + "c.Bpl",
                                            base + "ro.bpl"};
    EXPECT_EQ(Sorted(ListFilesWithExtension(folder.SystemPath() + "\\", ".Bpl")), expected);
    // Built by appending: GCC 12 at -O3 takes " " + string for an overlapping copy.
    std::string padded(1, ' ');
    padded += folder.SystemPath() + "\r\n";
    EXPECT_EQ(Sorted(ListFilesWithExtension(padded, ".Bpl")), expected);

    const std::vector<std::string> everything{base + "B.BPL", base + "a.bpl",     base + "bpl",
                                              base + "c.Bpl", base + "d.bpl.bak", base + "e.dcp",
                                              base + "ro.bpl"};
    EXPECT_EQ(Sorted(ListFilesWithExtension(folder.SystemPath(), ".*")), everything);
    EXPECT_EQ(Sorted(ListFilesWithExtension(folder.SystemPath(), ".bak")),
              std::vector<std::string>{base + "d.bpl.bak"});
    EXPECT_TRUE(ListFilesWithExtension(folder.SystemPath("missing"), ".Bpl").empty());
    EXPECT_TRUE(ListFilesWithExtension(folder.SystemPath("sub"), ".dcp").empty());
}

TEST(JoinAsLines, EveryPathEndsWithCrLf) {
    EXPECT_EQ(JoinAsLines({"C:\\a.bpl", "C:\\b.bpl"}), "C:\\a.bpl\r\nC:\\b.bpl\r\n");
    EXPECT_EQ(JoinAsLines({}), "");
}

} // namespace
} // namespace bk
