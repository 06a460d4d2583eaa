// The restore command: root rewrite, registry imports, extraction, and its failure paths.
#include "fake_system.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bk {
namespace {

using test::Log;

class RestoreCommand : public ::testing::Test {
protected:
    RestoreCommand() : services(log), commands(services) {
        services.rootPaths["7"] = "C:\\Old\\D7\\";
    }

    CommandReport Restore(std::vector<const TDelphiItem*> items) {
        return commands.commands().Restore(ListedSelection(std::move(items)), progress);
    }

    Log log;
    test::FakeServices services;
    test::FakeCommands commands;
    test::RecordedProgress progress;
    const TDelphiItem d7 = test::Delphi7();
    const TDelphiItem xe = test::DelphiXE();
};

TEST_F(RestoreCommand, RewritesImportsAndExtractsThenTheSystemArchive) {
    services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    const CommandReport report = Restore({&d7});

    EXPECT_EQ(log, (Log{
                       "ReadRootPath 7",
                       "ReplaceRootPath C:\\Tool\\Backup\\7\\KnownPackages.reg C:\\Old\\D7\\ "
                       "C:\\D7\\",
                       "Import C:\\Temp\\BKR1.reg",
                       "RemoveCopy C:\\Temp\\BKR1.reg",
                       "ReplaceRootPath C:\\Tool\\Backup\\7\\SearchPath.reg  ",
                       "Import C:\\Temp\\BKR2.reg",
                       "RemoveCopy C:\\Temp\\BKR2.reg",
                       // As the imports left the keys, before any file is written.
                       "NoteKeysLeft C:\\Tool\\Backup\\7\\Undo\\ KnownPackages.reg SearchPath.reg",
                       "extract C:\\Tool\\Backup\\7\\Bpl.dat",
                       "extract C:\\Tool\\Backup\\System32Bpl.dat",
                   }));
    ASSERT_EQ(services.jobs.size(), 2u);
    EXPECT_EQ(services.jobs[0].folder, "C:\\D7\\Projects\\Bpl\\");
    EXPECT_EQ(services.jobs[1].folder, "C:\\Windows\\SysWOW64\\");
    EXPECT_EQ(report.ClosingText(), "执行任务完成！");
    // Each copy is checked against the key of its own row, as the installation names it.
    EXPECT_EQ(
        services.keyChecks,
        (std::vector<std::string>{
            "C:\\Tool\\Backup\\7\\KnownPackages.reg Software\\Borland\\delphi\\7.0\\Known Packages",
            "C:\\Tool\\Backup\\7\\SearchPath.reg Software\\Borland\\delphi\\7.0\\Library"}));
}

// Anyone may write the backup folder: a file that names a key besides its own is not imported at
// all (its copy is checked, so the bytes checked are the bytes the editor would read), and the
// restore says which file and which key, and does not end as a plain success.
TEST_F(RestoreCommand, AFileNamingAForeignKeyIsNotImported) {
    services.foreignKeyFiles["C:\\Tool\\Backup\\7\\SearchPath.reg"] =
        "第 6 行写入注册表项“HKEY_LOCAL_MACHINE\\Software\\Run”，不属于“HKEY_CURRENT_USER\\"
        "Software\\Borland\\delphi\\7.0\\Library”";
    const CommandReport report = Restore({&d7});
    EXPECT_EQ(log, (Log{
                       "ReadRootPath 7",
                       "ReplaceRootPath C:\\Tool\\Backup\\7\\KnownPackages.reg C:\\Old\\D7\\ "
                       "C:\\D7\\",
                       "Import C:\\Temp\\BKR1.reg",
                       "RemoveCopy C:\\Temp\\BKR1.reg",
                       "ReplaceRootPath C:\\Tool\\Backup\\7\\SearchPath.reg  ",
                       "RemoveCopy C:\\Temp\\BKR2.reg",
                       // The key not imported has no digest: the undo has nothing of it to tell.
                       "NoteKeysLeft C:\\Tool\\Backup\\7\\Undo\\ KnownPackages.reg",
                       "extract C:\\Tool\\Backup\\7\\Bpl.dat",
                   }));
    EXPECT_EQ(
        report.ClosingText(),
        test::FailedSteps({"Delphi 7：注册表文件“C:\\Tool\\Backup\\7\\SearchPath.reg”含有不属于"
                           "它的注册表项，未导入：第 6 行写入注册表项“HKEY_LOCAL_MACHINE\\"
                           "Software\\Run”，不属于“HKEY_CURRENT_USER\\Software\\Borland\\"
                           "delphi\\7.0\\Library”"}));
    EXPECT_EQ(report.ClosingIcon(), MessageIcon::Error);
}

// An archive of the backup folder may hold any name: every restore job takes plain package names
// only, and an entry it leaves out is named with its cause, never a plain success.
TEST_F(RestoreCommand, EveryExtractionTakesPlainPackageNamesOnlyAndNamesTheRest) {
    services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    services.skippedFiles["C:\\Tool\\Backup\\System32Bpl.dat"] = {
        {"C:\\Windows\\SysWOW64\\sub\\deeper\\x.exe", TJobSkipCause::ForeignName},
        {"C:\\Windows\\SysWOW64\\planted\x1b.dll", TJobSkipCause::ForeignName}};
    const CommandReport report = Restore({&d7});
    ASSERT_EQ(services.jobs.size(), 2u);
    for (const test::JobRecord& job : services.jobs) {
        EXPECT_EQ(job.extensions, std::vector<std::string>{".bpl"}) << job.archive;
    }
    EXPECT_FALSE(report.Complete());
    EXPECT_EQ(report.ClosingText(),
              "执行任务未全部完成！\n\n以下文件被跳过：\n"
              "C:\\Windows\\SysWOW64\\sub\\deeper\\x.exe（不是该文件夹的包文件名，未写入）\n"
              "C:\\Windows\\SysWOW64\\planted\\x1B.dll（不是该文件夹的包文件名，未写入）");
}

// The check judges the folder Windows will write, not the setting's spelling:
// "C:\windows.\system32" is the system folder, and no file goes there.
TEST_F(RestoreCommand, AFolderSpelledAroundTheWindowsFolderIsJudgedAsWindowsUsesIt) {
    TDelphiItem item = d7;
    item.SetBplPath("C:\\windows.\\system32\\");
    services.foldersAsUsed["C:\\windows.\\system32\\"] = "C:\\Windows\\System32";
    const CommandReport report = Restore({&item});
    EXPECT_TRUE(services.jobs.empty());
    EXPECT_EQ(
        report.ClosingText(),
        test::FailedSteps({"Delphi 7的包文件夹在Windows文件夹内（“C:\\windows.\\system32\\”），"
                           "为安全起见未处理其包文件"}));
    // And the Windows folder itself as Windows names it, reached by another spelling.
    services.foldersAsUsed.clear();
    services.foldersAsUsed["C:\\Windows"] = "C:\\WinNT";
    item.SetBplPath("C:\\WinNT\\SysWOW64\\");
    EXPECT_FALSE(Restore({&item}).Complete());
    EXPECT_TRUE(services.jobs.empty());
}

// The registry editor's answer says little: an import the registry does not hold afterwards is a
// failed step naming the key, never the plain completion message.
TEST_F(RestoreCommand, AnImportTheRegistryDoesNotHoldIsAFailureNamingTheKey) {
    services.failingImports = {"C:\\Temp\\BKR2.reg"};
    const CommandReport report = Restore({&d7});
    EXPECT_EQ(
        report.ClosingText(),
        test::FailedSteps({"注册表导入失败：HKEY_CURRENT_USER\\Software\\Borland（missing）"}));
    EXPECT_EQ(report.ClosingIcon(), MessageIcon::Error);
    ASSERT_EQ(services.jobs.size(), 1u); // the packages still go back
}

TEST_F(RestoreCommand, NoSystemArchiveMeansNoSystemJobAndNoError) {
    const CommandReport report = Restore({&xe});
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\15.0\\Bpl.dat");
    EXPECT_TRUE(progress.failed.empty());
    EXPECT_EQ(report.ClosingText(), "执行任务完成！");
}

TEST_F(RestoreCommand, AFailingJobIsReportedOnceAndTheCommandGoesOn) {
    services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    services.failingArchives = {"C:\\Tool\\Backup\\7\\Bpl.dat"};
    const CommandReport report = Restore({&d7, &xe});

    EXPECT_EQ(progress.failed, std::vector<std::string>{"还原Bpl出错啦！"});
    EXPECT_EQ(report.ClosingText(), test::FailedSteps({"还原出错：C:\\Tool\\Backup\\7\\Bpl.dat"}));
    EXPECT_EQ(report.ClosingIcon(), MessageIcon::Error);
    EXPECT_EQ(services.jobs.size(), 3u);
}

TEST_F(RestoreCommand, AnEscapingErrorStopsTheCommandAndIsNamed) {
    services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    services.throwIn = "ReplaceRootPath";
    const CommandReport report = Restore({&d7, &xe});

    EXPECT_EQ(report.ClosingText(),
              test::FailedSteps({"执行中出现错误，任务已中止，其余步骤未执行"}));
    EXPECT_EQ(report.StoppedBy(), "Cannot write ReplaceRootPath");
    EXPECT_TRUE(services.jobs.empty());
    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("StartProcess"), std::string::npos) << entry;
    }
}

TEST_F(RestoreCommand, AQuoteInTheBackupPathStartsNoRegistryEditor) {
    TDelphiItem odd = test::DelphiXE();
    odd.SetVersion("15\" /x");
    const CommandReport report = Restore({&odd});
    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("StartProcess"), std::string::npos) << entry;
    }
    // The quote cannot name a folder: the version is refused before anything is done for it.
    EXPECT_NE(report.ClosingText().find("“15\" /x”不能用作文件夹名"), std::string::npos);
}

TEST_F(RestoreCommand, FilesLeftOutAreNamedTenAtMostAndTheRestCounted) {
    services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    std::vector<TJobSkip>& left = services.skippedFiles["C:\\Tool\\Backup\\7\\Bpl.dat"];
    for (int i = 0; i < 11; ++i) {
        left.push_back(
            {"C:\\D7\\Projects\\Bpl\\p" + std::to_string(i) + ".bpl", TJobSkipCause::NotReplaced});
    }
    services.skippedFiles["C:\\Tool\\Backup\\System32Bpl.dat"] = {
        {"C:\\Windows\\SysWOW64\\rtl70.bpl", TJobSkipCause::Damaged},
        {"C:\\Windows\\SysWOW64\\x.bpl", TJobSkipCause::Encrypted}};
    const CommandReport report = Restore({&d7});

    EXPECT_EQ(progress.failed.size(), 2u); // one per job
    std::string expected = "执行任务未全部完成！\n\n以下文件被跳过：";
    for (int i = 0; i < 10; ++i) {
        expected += "\nC:\\D7\\Projects\\Bpl\\p" + std::to_string(i) +
                    ".bpl（无法替换：只读、正在使用或没有权限）";
    }
    expected += "\n…另有3个文件";
    EXPECT_EQ(report.ClosingText(), expected);
    EXPECT_EQ(report.ClosingIcon(), MessageIcon::Error);
    EXPECT_EQ(report.Skipped().size(), 13u);
    EXPECT_EQ(report.Skipped()[12].cause, TJobSkipCause::Encrypted);
    EXPECT_TRUE(report.Failures().empty());
}

TEST_F(RestoreCommand, AnUnknownRootImportsNoPackageListAndARelativeFolderGetsNoPackages) {
    TDelphiItem noApp = test::Delphi7();
    noApp.SetAppPath("");
    // Below the current drive's root: what "$(DELPHI)\\Projects\\Bpl" gives without a root.
    noApp.SetBplPath("\\Projects\\Bpl\\");
    const CommandReport report = Restore({&noApp, &xe});

    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("ReplaceRootPath C:\\Tool\\Backup\\7\\KnownPackages.reg"),
                  std::string::npos)
            << entry;
        EXPECT_EQ(entry.find("extract C:\\Tool\\Backup\\7\\"), std::string::npos) << entry;
    }
    // The other installation goes on as ever.
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\15.0\\Bpl.dat");
    EXPECT_EQ(report.ClosingText(),
              test::FailedSteps(
                  {"Delphi 7的安装目录未知（注册表中没有有效的App值），未还原其包列表",
                   "Delphi 7的包文件夹不是完整路径（“\\Projects\\Bpl\\”），未处理其包文件"}));
}

TEST_F(RestoreCommand, AVersionTextThatLeavesTheBackupFolderIsRefused) {
    TDelphiItem odd = test::DelphiXE();
    odd.SetVersion("..\\..\\x");
    const CommandReport report = Restore({&d7, &odd});

    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("x\\"), std::string::npos) << entry;
    }
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\7\\Bpl.dat");
    EXPECT_EQ(report.ClosingText(),
              test::FailedSteps({"Delphi XE的版本号“..\\..\\x”不能用作文件夹名，已跳过该版本"}));
}

// The backup records the user folders its paths lie below: those that differ here are rewritten
// in every list the restore imports, the package lists, the library and the other set-up keys,
// and logged; a backup without the record restores as it always did, whatever the folders here.
TEST_F(RestoreCommand, RecordedUserFoldersThatDifferHereAreRewrittenInEveryList) {
    services.existingFiles = {"C:\\Tool\\Backup\\7\\Experts.reg"};
    services.foldersNow = {"", "", "D:\\OneDrive\\Docs", "C:\\Users\\Old"};
    const std::string pair = " [C:\\Users\\Old\\Documents\\>D:\\OneDrive\\Docs\\]";
    const Log asBefore = {
        "ReadRootPath 7",
        "ReplaceRootPath C:\\Tool\\Backup\\7\\KnownPackages.reg C:\\Old\\D7\\ C:\\D7\\",
        "Import C:\\Temp\\BKR1.reg",
        "RemoveCopy C:\\Temp\\BKR1.reg",
        "ReplaceRootPath C:\\Tool\\Backup\\7\\SearchPath.reg  ",
        "Import C:\\Temp\\BKR2.reg",
        "RemoveCopy C:\\Temp\\BKR2.reg",
        "ReplaceRootPath C:\\Tool\\Backup\\7\\Experts.reg C:\\Old\\D7\\ C:\\D7\\",
        "Import C:\\Temp\\BKR3.reg",
        "RemoveCopy C:\\Temp\\BKR3.reg",
        "NoteKeysLeft C:\\Tool\\Backup\\7\\Undo\\ KnownPackages.reg SearchPath.reg Experts.reg",
        "extract C:\\Tool\\Backup\\7\\Bpl.dat",
    };
    EXPECT_TRUE(Restore({&d7}).Complete());
    EXPECT_EQ(log, asBefore);

    log.clear();
    services.tempCopies = 0;
    services.savedUserFolders["7"] = {"", "", "C:\\Users\\Old\\Documents", "c:\\users\\old"};
    EXPECT_TRUE(Restore({&d7}).Complete());
    Log rewritten = asBefore;
    for (const size_t at : {1, 4, 7}) {
        rewritten[at] += pair;
    }
    EXPECT_EQ(log, rewritten);
    const std::vector<std::string> lines = commands.LogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find(" | restore | Delphi 7 | C:\\Tool\\Backup\\7\\"
                                                 "Config.dat | 完成，用户文件夹 C:\\Users\\Old\\"
                                                 "Documents\\ → D:\\OneDrive\\Docs\\") !=
                                       std::string::npos;
                            }),
              1);
}

// The package folder setting changed since the backup: the files go where the restored setting
// looks, the undo set keeps that folder, and a restored setting naming a folder no package may
// go to is refused as any package folder is.
TEST_F(RestoreCommand, PackageFilesGoIntoTheFolderTheRestoredSettingNames) {
    services.restoredFolders["C:\\Tool\\Backup\\7\\Bpl.dat"] = "E:\\Moved\\Bpl\\";
    EXPECT_TRUE(Restore({&d7}).Complete());
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].folder, "E:\\Moved\\Bpl\\");
    ASSERT_EQ(services.undoTargets.size(), 1u);
    ASSERT_FALSE(services.undoTargets[0].folders.empty());
    EXPECT_EQ(services.undoTargets[0].folders[0].folder, "E:\\Moved\\Bpl\\");
    EXPECT_EQ(services.undoTargets[0].folders[0].archive, "C:\\Tool\\Backup\\7\\Bpl.dat");
    EXPECT_EQ(services.cleared, (std::vector<std::string>{"E:\\Moved\\Bpl\\"}));

    services.jobs.clear();
    services.restoredFolders["C:\\Tool\\Backup\\7\\Bpl.dat"] = "C:\\Windows\\System32\\";
    const CommandReport report = Restore({&d7});
    EXPECT_TRUE(services.jobs.empty());
    EXPECT_EQ(
        report.ClosingText(),
        test::FailedSteps({"Delphi 7的包文件夹在Windows文件夹内（“C:\\Windows\\System32\\”），"
                           "为安全起见未处理其包文件"}));
}

} // namespace
} // namespace bk
