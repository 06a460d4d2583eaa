// The backup folder's layout: every path of a set, the folder beside the program, Config.dat's
// root path, and which version texts may name a folder.
#include "app/backup/backup_folder.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "platform/module_path.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

TEST(BackupLayout, EveryFileOfEverySetHasItsFixedName) {
    const BackupFolder folder("C:\\Tool\\Backup");
    EXPECT_EQ(folder.Root(), "C:\\Tool\\Backup\\");
    EXPECT_EQ(folder.LogFile(), "C:\\Tool\\Backup\\Bokarin.log");
    // One lock for every spelling of the folder.
    EXPECT_EQ(folder.LockName(), BackupFolder("c:\\TOOL\\backup\\").LockName());
    EXPECT_NE(folder.LockName(), BackupFolder("C:\\Tool\\Backup2").LockName());

    const BackupSet d7 = folder.Installation("7");
    EXPECT_EQ(d7.Folder(), "C:\\Tool\\Backup\\7\\");
    EXPECT_EQ(d7.KnownPackagesFile(), "C:\\Tool\\Backup\\7\\KnownPackages.reg");
    EXPECT_EQ(d7.LibraryFile(), "C:\\Tool\\Backup\\7\\SearchPath.reg");
    EXPECT_EQ(d7.ConfigFile(), "C:\\Tool\\Backup\\7\\Config.dat");
    EXPECT_EQ(d7.PackageArchive(), "C:\\Tool\\Backup\\7\\Bpl.dat");
    EXPECT_EQ(d7.UndoSet().Folder(), "C:\\Tool\\Backup\\7\\Undo\\");
    EXPECT_EQ(d7.UndoSet().PackageArchive(), "C:\\Tool\\Backup\\7\\Undo\\Bpl.dat");
    EXPECT_EQ(d7.UndoSet().AddedFilesList(PackageFolderRow(TPlatform::Win32)),
              "C:\\Tool\\Backup\\7\\Undo\\Added.txt");

    const BackupSet system = folder.SystemFolder();
    EXPECT_EQ(system.PackageArchive(), "C:\\Tool\\Backup\\System32Bpl.dat");
    EXPECT_EQ(system.UndoSet().Folder(), "C:\\Tool\\Backup\\Undo\\");
    EXPECT_EQ(system.UndoSet().PackageArchive(), "C:\\Tool\\Backup\\Undo\\Bpl.dat");
}

// The four files every backup has held since the first keep their places; every key and folder
// of the table has its one file after them, each spelled by the table, in undo sets too.
TEST(BackupLayout, TheOldFourFilesFirstThenEverySavedKeyAndFolderOnce) {
    const BackupSet d13 = BackupFolder("C:\\Tool\\Backup").Installation("BDS37.0");
    const std::string at = "C:\\Tool\\Backup\\BDS37.0\\";
    const std::vector<std::string> files = d13.Files();
    ASSERT_GE(files.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(files.begin(), files.begin() + 4),
              (std::vector<std::string>{at + "KnownPackages.reg", at + "SearchPath.reg",
                                        at + "Config.dat", at + "Bpl.dat"}));
    EXPECT_EQ(files.back(), at + "GetIt.ini");
    const auto once = [&](const std::string& file) {
        return std::count(files.begin(), files.end(), file) == 1;
    };
    for (const TSavedKey& key : SavedKeys()) {
        EXPECT_EQ(d13.KeyFile(key), at + key.fileName);
        EXPECT_EQ(d13.UndoSet().KeyFile(key), at + "Undo\\" + key.fileName);
        EXPECT_TRUE(once(d13.KeyFile(key))) << key.name;
    }
    for (const TSavedFolder& folder : SavedFolders()) {
        EXPECT_EQ(d13.FolderArchive(folder), at + folder.archive);
        EXPECT_EQ(d13.UndoSet().AddedFilesList(folder), at + "Undo\\" + folder.addedList);
        EXPECT_TRUE(once(d13.FolderArchive(folder))) << folder.archive;
    }
    EXPECT_EQ(files.size(), SavedKeys().size() + SavedFolders().size() + 2);
    EXPECT_EQ(d13.FolderArchive(PackageFolderRow(TPlatform::Win64)), at + "Bpl64.dat");
    EXPECT_EQ(d13.UndoSet().AddedFilesList(PackageFolderRow(TPlatform::Win64)),
              at + "Undo\\Added64.txt");
}

// The Backup folder beside this test program, removed before and after each test.
class BackupFolderOnDisk : public testing::Test {
protected:
    BackupFolderOnDisk() {
        std::string exe = ExecutableFileName();
        folder_ = exe.substr(0, exe.rfind('\\') + 1);
        fs::remove_all(test::ToHostPath(folder_ + "Backup"));
    }
    ~BackupFolderOnDisk() override { fs::remove_all(test::ToHostPath(folder_ + "Backup")); }

    // The version's set, its folders made as a command makes them.
    BackupSet Made(const std::string& version) {
        const BackupSet set = backup.Installation(version);
        CreateBackupFolders(backup, set);
        return set;
    }

    std::string folder_;
    BackupFolder backup = BackupFolder::BesideProgram();
};

TEST_F(BackupFolderOnDisk, CreatesTheBackupFolderAndTheVersionFolderBesideTheExecutable) {
    EXPECT_EQ(backup.Root(), folder_ + "Backup\\");
    EXPECT_EQ(Made("7").Folder(), folder_ + "Backup\\7\\");
    EXPECT_TRUE(fs::is_directory(test::ToHostPath(folder_ + "Backup\\7")));
    EXPECT_EQ(Made("15.0").Folder(), folder_ + "Backup\\15.0\\");
    EXPECT_TRUE(fs::is_directory(test::ToHostPath(folder_ + "Backup\\15.0")));
}

TEST_F(BackupFolderOnDisk, RootPathReadsBackUnchanged) {
    const BackupSet set = Made("7");
    WriteRootPath(set, "C:\\Program Files\\Borland\\Delphi7\\");
    EXPECT_EQ(ReadRootPath(set), "C:\\Program Files\\Borland\\Delphi7\\");
    const std::string text = test::ReadFile(test::ToHostPath(folder_ + "Backup\\7\\Config.dat"));
    EXPECT_NE(text.find("[RootPath]"), std::string::npos);
    EXPECT_NE(text.find("Path=C:\\Program Files\\Borland\\Delphi7\\"), std::string::npos);

    WriteRootPath(set, "D:\\D7\\");
    EXPECT_EQ(ReadRootPath(set), "D:\\D7\\");
}

TEST_F(BackupFolderOnDisk, OtherSectionsAndKeysAreLeftAsTheyAre) {
    const BackupSet set = Made("7");
    const fs::path config = test::ToHostPath(set.ConfigFile());
    test::WriteFile(config, "[Other]\r\nKey=Value\r\n[rootpath]\r\nNote=kept\r\npath=old\r\n");
    EXPECT_EQ(ReadRootPath(set), "old");
    WriteRootPath(set, "C:\\D7\\");
    EXPECT_EQ(ReadRootPath(set), "C:\\D7\\");
    const std::string text = test::ReadFile(config);
    EXPECT_NE(text.find("[Other]\r\nKey=Value\r\n"), std::string::npos);
    EXPECT_NE(text.find("Note=kept\r\n"), std::string::npos);
    EXPECT_EQ(text.find("old"), std::string::npos);
}

TEST_F(BackupFolderOnDisk, AVersionNeverBackedUpReadsEmpty) {
    const BackupSet set = Made("8.0");
    EXPECT_EQ(ReadRootPath(set), "");
    EXPECT_FALSE(fs::exists(test::ToHostPath(set.ConfigFile())));
}

TEST_F(BackupFolderOnDisk, ReadsAtMost2047Characters) {
    const BackupSet set = Made("7");
    WriteRootPath(set, std::string(3000, 'x'));
    EXPECT_EQ(ReadRootPath(set), std::string(2047, 'x'));
}

TEST(IniFile, AFileThatCannotBeWrittenRaises) {
    test::ScratchFolder folder;
    TIniFile ini(folder.SystemPath("missing\\Config.dat"));
    EXPECT_EQ(ini.ReadString("RootPath", "Path", "default"), "default");
    EXPECT_THROW(ini.WriteString("RootPath", "Path", "C:\\D7\\"), EIniFileException);
}

// An empty version text (a key without ProductVersion, left by a component installer) would
// put the installation's files into the backup root, among the system folder's.
TEST(VersionFolderName, OnlyOneNameInsideTheBackupFolder) {
    for (const char* good : {"7", "15.0", "11.0.2627.5503", "XE 2"}) {
        EXPECT_TRUE(IsVersionFolderName(good)) << good;
    }
    for (const char* bad :
         {"",   "..\\..\\x", "..",  ".",       "a..b", "15.0\\..", "x/y",   "C:x",
          "\\", "a*",        "a?",  "a\"b",    "<a>",  "a|b",      "tab\t", "line\n",
          "7.", "7 ",        "CON", "nul.txt", "Com1", "LPT9"}) {
        EXPECT_FALSE(IsVersionFolderName(bad)) << bad;
    }
    // A custom key's name in a double-byte code page: 表's trail byte is a backslash's value in
    // code page 932, and no backslash.
    const std::string kanji = Utf8ToAnsi("\xE8\xA1\xA8");
    if (AnsiToUtf8(kanji) == "\xE8\xA1\xA8") {
        EXPECT_TRUE(IsVersionFolderName("BDS23.0 (-r " + kanji + ")"));
    }
}

} // namespace
} // namespace bk
