// The folder as Windows uses it, where only Windows (or Wine) can tell: the disk's letter case,
// 8.3 names, device and long-path prefixes, the real Windows folder, symbolic links.
#include "platform/folder_as_used.h"
#include "platform/text.h"
#include "platform/win32/win32_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

std::string WindowsFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const UINT length = GetSystemWindowsDirectoryW(buffer, MAX_PATH + 1);
    return win32::FromWide(std::wstring(buffer, length), CP_ACP);
}

class FolderAsUsedWin32 : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_.Path() / "Windows Folder Long Name" / "System32");
        long_ = FolderAsUsed(scratch_.SystemPath("Windows Folder Long Name"));
    }
    test::ScratchFolder scratch_;
    std::string long_;
};

TEST_F(FolderAsUsedWin32, TheDisksLetterCaseIsTaken) {
    EXPECT_EQ(FolderAsUsed(scratch_.SystemPath("WINDOWS folder LONG name\\system32")),
              long_ + "\\System32");
}

// Windows gives a long name an 8.3 alias where the volume keeps them; Wine makes one up from a
// hash of the long name and finds the folder by it. Where a volume keeps none, the short path
// is the long one and there is nothing to resolve.
TEST_F(FolderAsUsedWin32, An83NameIsSpelledOut) {
    const std::wstring longPath = win32::ToWide(long_ + "\\System32", CP_ACP);
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetShortPathNameW(longPath.c_str(), buffer, MAX_PATH + 1);
    ASSERT_GT(length, 0u);
    const std::string shortPath = win32::FromWide(std::wstring(buffer, length), CP_ACP);
    if (shortPath == long_ + "\\System32") {
        GTEST_SKIP() << "the volume keeps no 8.3 names";
    }
    EXPECT_EQ(FolderAsUsed(shortPath), long_ + "\\System32") << shortPath;
    EXPECT_EQ(FolderAsUsed(shortPath + "\\Bpl."), long_ + "\\System32\\Bpl") << shortPath;
}

TEST_F(FolderAsUsedWin32, TheWindowsFolderWhateverItsSpelling) {
    const std::string windows = FolderAsUsed(WindowsFolder());
    const std::string system = FolderAsUsed(WindowsFolder() + "\\System32");
    ASSERT_FALSE(windows.empty());
    const std::string drive = WindowsFolder().substr(0, 3); // "C:\"
    const std::string name = WindowsFolder().substr(3);     // "windows"
    for (const std::string& spelling : {
             drive + name + ".\\system32",
             drive + name + "\\..\\" + name + "\\SYSTEM32",
             drive + name + "\\System32 . .",
             "\\\\?\\" + drive + name + "\\system32",
             "\\\\.\\" + drive + name + ".\\system32",
         }) {
        EXPECT_EQ(FolderAsUsed(spelling), system) << spelling;
    }
    // GetFullPathNameW drops one trailing dot of a middle part, as Microsoft documents, and keeps
    // the rest there (Wine does the same), so the system cannot open "windows. . .\System32"
    // nor make a folder through it. The walk up to the part that opens names "windows. . ." as
    // the open does, which drops them from a last part: the Windows folder, the rest as given.
    // A check refusing it is right, for the path leads nowhere else.
    EXPECT_EQ(UpperAscii(FolderAsUsed(drive + name + ". . .\\System32\\.")), UpperAscii(system));
    EXPECT_EQ(system.rfind(windows + "\\", 0), 0u) << system;
    EXPECT_EQ(FolderAsUsed(drive), drive);
    EXPECT_EQ(FolderAsUsed(drive + ".."), drive);
}

// A symbolic link into the Windows folder is followed. Wine 8 makes none: its CreateSymbolicLinkW
// answers TRUE and leaves nothing behind, and it has no junctions (FSCTL_SET_REPARSE_POINT); a
// link of the host is a plain folder to it, named by its own path. So under Wine this is
// skipped, and the POSIX build's test follows a link of the host instead.
TEST_F(FolderAsUsedWin32, ASymbolicLinkIsFollowed) {
    const std::wstring link = win32::ToWide(scratch_.SystemPath("Innocent"), CP_ACP);
    const std::wstring target = win32::ToWide(long_, CP_ACP);
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY |
                                 SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        GTEST_SKIP() << "no symbolic link made here, error " << GetLastError();
    }
    if (GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "CreateSymbolicLinkW succeeded and made nothing (Wine)";
    }
    EXPECT_EQ(FolderAsUsed(scratch_.SystemPath("Innocent\\System32")), long_ + "\\System32");
    EXPECT_EQ(FolderAsUsed(scratch_.SystemPath("Innocent.\\System32\\Bpl")),
              long_ + "\\System32\\Bpl");
}

} // namespace
} // namespace bk
