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

// Takes the list by value and sorts the copy, so the comparisons do not depend on the order
// ListFilesWithExtension returns. std::sort compares bytes, so upper-case "B.BPL" sorts before
// "a.bpl", which is why each expected list starts with it.
std::vector<std::string> Sorted(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(ExpandEnvPath, ExpandsReferencesAndTrims) {
    // The value has a leading blank and a trailing tab, so the next checks can show which blanks
    // the expansion drops.
    ASSERT_TRUE(SetEnvVariable("BK_TEST_ROOT", " C:\\Windows\t"));
    EXPECT_EQ(ExpandEnvPath("%BK_TEST_ROOT%"), "C:\\Windows");
    // The name matches whatever its letter case. The result " C:\Windows<tab>\System32\" loses
    // only its leading blank: the tab sits inside it and only the ends are trimmed.
    EXPECT_EQ(ExpandEnvPath("%bk_test_root%\\System32\\"), "C:\\Windows\t\\System32\\");
    // Text without any %NAME% comes back as given, blanks and all.
    EXPECT_EQ(ExpandEnvPath("  C:\\no reference\\  "), "  C:\\no reference\\  ");
    // An unset name is left as written, percent signs included, rather than expanded to nothing.
    EXPECT_EQ(ExpandEnvPath("%BK_TEST_UNSET%\\x"), "%BK_TEST_UNSET%\\x");
    // A percent sign with no closing one is no reference.
    EXPECT_EQ(ExpandEnvPath("100%"), "100%");

    const std::string systemRoot = GetEnvVariable("SystemRoot");
    if (!systemRoot.empty()) { // set on Windows and under Wine
        EXPECT_EQ(ExpandEnvPath("%systemroot%\\System32\\"), systemRoot + "\\System32\\");
    }
}

// The names cover each way a file can miss: letter case of the extension, no dot, a later
// extension, a folder named like a package, a file one level down, a hidden file and a read-only
// one.
TEST(ListFilesWithExtension, ListsThePackagesOfOneFolder) {
    test::ScratchFolder folder;
    for (const char* name : {"a.bpl", "B.BPL", "c.Bpl", "d.bpl.bak", "e.dcp", "bpl", "ro.bpl",
                             "sub/inner.bpl", "x.bpl/inside.txt", ".hidden.bpl"}) {
        // make_preferred turns the slashes into the host's separator, so WriteFile creates the
        // "sub" and "x.bpl" folders.
        test::WriteFile(folder.Path() / fs::path(name).make_preferred(), "package");
    }
    // Hidden on both systems: a leading dot on POSIX, the attribute on Windows.
    ASSERT_TRUE(FileSetAttr(folder.SystemPath(".hidden.bpl"), faHidden | faArchive));
    // A read-only package is still listed, unlike the hidden one.
    ASSERT_TRUE(FileSetAttr(folder.SystemPath("ro.bpl"), faReadOnly | faArchive));

    // Every listed path is the folder, one backslash and the name, whether or not the folder
    // argument ends in a backslash.
    const std::string base = folder.SystemPath() + "\\";
    const std::vector<std::string> expected{base + "B.BPL", base + "a.bpl", base + "c.Bpl",
                                            base + "ro.bpl"};
    // The extension matches whatever its case, so a, B and c are listed. "bpl", "d.bpl.bak", the
    // folder x.bpl, sub's file and the hidden file are not, leaving four.
    EXPECT_EQ(Sorted(ListFilesWithExtension(folder.SystemPath() + "\\", ".Bpl")), expected);
    // Blanks and line ends around the folder are no part of it.
    const std::string padded = std::string(" ").append(folder.SystemPath()).append("\r\n");
    EXPECT_EQ(Sorted(ListFilesWithExtension(padded, ".Bpl")), expected);

    const std::vector<std::string> everything{base + "B.BPL", base + "a.bpl",     base + "bpl",
                                              base + "c.Bpl", base + "d.bpl.bak", base + "e.dcp",
                                              base + "ro.bpl"};
    // ".*" takes every visible file, even "bpl" with no extension, but still no folders.
    EXPECT_EQ(Sorted(ListFilesWithExtension(folder.SystemPath(), ".*")), everything);
    // Only the last extension counts, so ".bak" finds d.bpl.bak and ".bpl" does not.
    EXPECT_EQ(Sorted(ListFilesWithExtension(folder.SystemPath(), ".bak")),
              std::vector<std::string>{base + "d.bpl.bak"});
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(ListFilesWithExtension(folder.SystemPath("missing"), ".Bpl").empty());
    // e.dcp lies in the parent, so the listing stays in the folder it is given.
    EXPECT_TRUE(ListFilesWithExtension(folder.SystemPath("sub"), ".dcp").empty());
}

// The last path gets its CR LF too, and an empty list gives an empty text, not a lone line end.
TEST(JoinAsLines, EveryPathEndsWithCrLf) {
    EXPECT_EQ(JoinAsLines({"C:\\a.bpl", "C:\\b.bpl"}), "C:\\a.bpl\r\nC:\\b.bpl\r\n");
    EXPECT_EQ(JoinAsLines({}), "");
}

// One table row: a folder as it might be typed and the risk expected for it.
struct RiskCase {
    const char* folder;
    PackageFolderRisk risk;
};

TEST(RiskOfPackageFolder, DriveRootsSharesAndTheWindowsFolderAreRefused) {
    // "WindowsApps" is not inside Windows, because only whole parts match. "." and ".." are
    // resolved first, so "C:\Delphi\..\" is the root C:\. Shares count with either slash, and the
    // Windows folder counts in any letter case and with all its subfolders.
    const RiskCase cases[] = {
        {"C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\23.0\\Bpl\\", PackageFolderRisk::None},
        {"C:\\Program Files (x86)\\Borland\\Delphi7\\Projects\\Bpl", PackageFolderRisk::None},
        {"C:\\WindowsApps\\Bpl\\", PackageFolderRisk::None},
        {"C:\\", PackageFolderRisk::DriveRoot},
        {"d:", PackageFolderRisk::DriveRoot},
        {"C:\\Delphi\\..\\", PackageFolderRisk::DriveRoot},
        {"C:\\.\\", PackageFolderRisk::DriveRoot},
        {"\\\\server\\share\\Bpl\\", PackageFolderRisk::Share},
        {"//server/share/Bpl/", PackageFolderRisk::Share},
        {"C:\\Windows\\", PackageFolderRisk::InsideWindows},
        {"c:\\windows\\SysWOW64\\", PackageFolderRisk::InsideWindows},
        {"C:\\Delphi\\..\\Windows\\Temp\\Bpl", PackageFolderRisk::InsideWindows},
        {"C:/Windows/System32/", PackageFolderRisk::InsideWindows},
    };
    // Streaming the folder makes a failure name its row.
    for (const RiskCase& c : cases) {
        EXPECT_EQ(RiskOfPackageFolder(c.folder, "C:\\Windows"), c.risk) << c.folder;
    }
    // Without a known Windows folder only roots and shares are refused.
    EXPECT_EQ(RiskOfPackageFolder("C:\\Windows\\", ""), PackageFolderRisk::None);
}

} // namespace
} // namespace bk
