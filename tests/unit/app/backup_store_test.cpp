// The backup store: the Backup folder beside the program, Config.dat's root path, its limits.
#include "app/backup_store.h"
#include "platform/ini_file.h"
#include "platform/module_path.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

// A system path as the host's file system takes it ('/' works on Windows too).
fs::path HostPath(std::string systemPath) {
    for (char& c : systemPath) {
        if (c == '\\') {
            c = '/';
        }
    }
    return fs::path(systemPath);
}

// The Backup folder beside this test program, removed before and after each test.
class BackupStore : public testing::Test {
protected:
    // The folder is cut after the last backslash of the program's path, so folder_ keeps that
    // backslash.
    BackupStore() {
        std::string exe = ExecutableFileName();
        folder_ = exe.substr(0, exe.rfind('\\') + 1);
        // Cleared first too, so a run that died earlier leaves nothing behind to make a test pass.
        fs::remove_all(HostPath(folder_ + "Backup"));
    }
    ~BackupStore() override { fs::remove_all(HostPath(folder_ + "Backup")); }

    std::string folder_;
};

TEST_F(BackupStore, CreatesTheBackupFolderAndTheVersionFolderBesideTheExecutable) {
    // GetBackupPath creates the folder as well as returning it; an empty version gives the Backup
    // root itself.
    EXPECT_EQ(GetBackupPath("7"), folder_ + "Backup\\7\\");
    EXPECT_TRUE(fs::is_directory(HostPath(folder_ + "Backup\\7")));
    EXPECT_EQ(GetBackupPath(""), folder_ + "Backup\\");
    EXPECT_EQ(GetBackupPath("15.0"), folder_ + "Backup\\15.0\\");
    EXPECT_TRUE(fs::is_directory(HostPath(folder_ + "Backup\\15.0")));
}

TEST_F(BackupStore, RootPathReadsBackUnchanged) {
    WriteRootPath("7", "C:\\Program Files\\Borland\\Delphi7\\");
    EXPECT_EQ(ReadRootPath("7"), "C:\\Program Files\\Borland\\Delphi7\\");
    // The file is read raw to check its INI layout: a RootPath section with a Path key.
    const std::string text = test::ReadFile(HostPath(folder_ + "Backup\\7\\Config.dat"));
    EXPECT_NE(text.find("[RootPath]"), std::string::npos);
    EXPECT_NE(text.find("Path=C:\\Program Files\\Borland\\Delphi7\\"), std::string::npos);

    // A second write replaces the value and does not add another one.
    WriteRootPath("7", "D:\\D7\\");
    EXPECT_EQ(ReadRootPath("7"), "D:\\D7\\");
    // An empty version keeps its Config.dat in the backup root.
    WriteRootPath("", "E:\\Root\\");
    EXPECT_EQ(ReadRootPath(""), "E:\\Root\\");
    EXPECT_TRUE(fs::exists(HostPath(folder_ + "Backup\\Config.dat")));
}

TEST_F(BackupStore, OtherSectionsAndKeysAreLeftAsTheyAre) {
    const fs::path config = HostPath(GetBackupPath("7") + "Config.dat");
    // Section and key are matched without regard to case: [rootpath] and path= are read back as
    // RootPath and Path.
    test::WriteFile(config, "[Other]\r\nKey=Value\r\n[rootpath]\r\nNote=kept\r\npath=old\r\n");
    EXPECT_EQ(ReadRootPath("7"), "old");
    WriteRootPath("7", "C:\\D7\\");
    EXPECT_EQ(ReadRootPath("7"), "C:\\D7\\");
    const std::string text = test::ReadFile(config);
    EXPECT_NE(text.find("[Other]\r\nKey=Value\r\n"), std::string::npos);
    EXPECT_NE(text.find("Note=kept\r\n"), std::string::npos);
    // The old value is replaced where it stood, with no second Path key added beside it.
    EXPECT_EQ(text.find("old"), std::string::npos);
}

TEST_F(BackupStore, AVersionNeverBackedUpReadsEmptyAndGetsItsFolder) {
    // Reading creates the version folder but no Config.dat.
    EXPECT_EQ(ReadRootPath("8.0"), "");
    EXPECT_TRUE(fs::is_directory(HostPath(folder_ + "Backup\\8.0")));
    EXPECT_FALSE(fs::exists(HostPath(folder_ + "Backup\\8.0\\Config.dat")));
}

TEST_F(BackupStore, ReadsAtMost2047Characters) {
    // 3000 characters are written, and the read stops at 2047.
    WriteRootPath("7", std::string(3000, 'x'));
    EXPECT_EQ(ReadRootPath("7"), std::string(2047, 'x'));
}

TEST(IniFile, AFileThatCannotBeWrittenRaises) {
    test::ScratchFolder folder;
    // The "missing" folder is never created, so the file cannot exist there.
    TIniFile ini(folder.SystemPath("missing\\Config.dat"));
    EXPECT_EQ(ini.ReadString("RootPath", "Path", "default"), "default");
    // A read falls back to its default, but a write throws EIniFileException.
    EXPECT_THROW(ini.WriteString("RootPath", "Path", "C:\\D7\\"), EIniFileException);
}

TEST(VersionFolderName, OnlyOneNameInsideTheBackupFolder) {
    for (const char* good : {"", "7", "15.0", "11.0.2627.5503", "XE 2"}) {
        EXPECT_TRUE(IsVersionFolderName(good)) << good;
    }
    // Rejected: parent or current folder steps, any separator or drive colon, wildcard and
    // reserved characters, control characters, a trailing dot or space, and reserved device names
    // in any case, with or without an extension.
    for (const char* bad : {"..\\..\\x", "..", ".",  "a..b", "15.0\\..", "x/y",  "C:x",
                            "\\",        "a*", "a?", "a\"b", "<a>",      "a|b",  "tab\t",
                            "line\n",    "7.", "7 ", "CON",  "nul.txt",  "Com1", "LPT9"}) {
        EXPECT_FALSE(IsVersionFolderName(bad)) << bad;
    }
}

} // namespace
} // namespace bk
