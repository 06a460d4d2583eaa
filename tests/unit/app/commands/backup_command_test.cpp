// The backup command: what it writes in which order, and how it goes on after failures.
#include "fake_system.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bk {
namespace {

using test::Log;

// The commands run without a form: each call returns a CommandReport, and `progress` records
// percents and failures. The fixture installations are members, so the pointers passed to Backup
// stay valid for the whole call.
class BackupCommand : public ::testing::Test {
protected:
    BackupCommand() : services(log), commands(services) {}

    // The pointers are wrapped into a ListedSelection; the report's failures follow this order.
    CommandReport Backup(std::vector<const TDelphiItem*> items) {
        return commands.commands().Backup(ListedSelection(std::move(items)), progress);
    }
    // This checks presence anywhere in the log, for entries whose position does not matter.
    bool Logged(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }

    Log log;
    test::FakeServices services;
    test::FakeCommands commands;
    test::RecordedProgress progress;
    const TDelphiItem d7 = test::Delphi7();
    const TDelphiItem xe = test::DelphiXE();
};

// The installation's files are written into its Staging subfolder and committed only after its
// archive is packed. The system archive is written directly, without staging.
TEST_F(BackupCommand, WritesTheInstallationsFilesThenTheSystemArchive) {
    const CommandReport report = Backup({&d7});

    EXPECT_EQ(log, (Log{
                       "ExportRegKey Software\\Borland\\delphi\\7.0\\Known Packages "
                       "C:\\Tool\\Backup\\7\\Staging\\KnownPackages.reg",
                       "ExportRegKey Software\\Borland\\delphi\\7.0\\Library "
                       "C:\\Tool\\Backup\\7\\Staging\\SearchPath.reg",
                       "WriteRootPath 7 C:\\D7\\",
                       "PackageFiles C:\\D7\\Projects\\Bpl\\",
                       "compress C:\\Tool\\Backup\\7\\Staging\\Bpl.dat",
                       "CommitStaging 7",
                       "PackageFiles C:\\Windows\\SysWOW64\\",
                       "compress C:\\Tool\\Backup\\System32Bpl.dat",
                   }));
    ASSERT_EQ(services.jobs.size(), 2u);
    EXPECT_EQ(services.jobs[0].files,
              "C:\\D7\\Projects\\Bpl\\a.bpl\r\nC:\\D7\\Projects\\Bpl\\b.bpl\r\n");
    EXPECT_EQ(services.jobs[0].folder, "C:\\D7\\Projects\\Bpl\\");
    // The installation's archive is built on where it lies, never copied into staging first;
    // the system folder's is updated in place.
    EXPECT_EQ(services.jobs[0].baseArchive, "C:\\Tool\\Backup\\7\\Bpl.dat");
    EXPECT_EQ(services.jobs[1].baseArchive, "");
    EXPECT_EQ(services.jobs[1].folder, "C:\\Windows\\SysWOW64\\");
    EXPECT_EQ(services.jobs[1].files,
              "C:\\Windows\\SysWOW64\\a.bpl\r\nC:\\Windows\\SysWOW64\\b.bpl\r\n");
    // Two jobs, each reaching 100 in two steps.
    EXPECT_EQ(progress.percents, (std::vector<int>{50, 100, 50, 100}));
    EXPECT_EQ(report.ClosingText(), "执行任务完成！");
    EXPECT_EQ(report.ClosingIcon(), MessageIcon::Information);
}

// A failing staging archive reports one failure to progress. The closing text names the archive
// without its Staging part and says the earlier backup is kept. Version 7's staging is discarded
// and never committed, while version 15.0's is.
TEST_F(BackupCommand, AFailingJobIsReportedOnceAndTheCommandGoesOn) {
    services.failingArchives = {"C:\\Tool\\Backup\\7\\Staging\\Bpl.dat"};
    const CommandReport report = Backup({&d7, &xe});

    EXPECT_EQ(progress.failed, std::vector<std::string>{"备份Bpl出错啦！"});
    EXPECT_EQ(report.ClosingText(),
              test::FailedSteps({"备份出错：C:\\Tool\\Backup\\7\\Bpl.dat",
                                 "Delphi 7：备份未完成，原有备份文件保持不变"}));
    ASSERT_EQ(services.jobs.size(), 3u);
    EXPECT_EQ(services.jobs[1].archive, "C:\\Tool\\Backup\\15.0\\Staging\\Bpl.dat");
    EXPECT_EQ(services.jobs[2].archive, "C:\\Tool\\Backup\\System32Bpl.dat");
    // Delphi 7's new files went, its earlier backup was not touched; Delphi XE's took its place.
    EXPECT_TRUE(Logged("DiscardStaging C:\\Tool\\Backup\\7\\Staging\\"));
    EXPECT_FALSE(Logged("CommitStaging 7"));
    EXPECT_TRUE(Logged("CommitStaging 15.0"));
}

// The exception's text is kept as StoppedBy, and the closing text gives only the aborted-run step.
// No job ran, not even for the system folder.
TEST_F(BackupCommand, AnEscapingErrorStopsTheCommandAndIsNamed) {
    services.throwIn = "WriteRootPath";
    const CommandReport report = Backup({&d7, &xe});

    EXPECT_EQ(report.ClosingText(),
              test::FailedSteps({"执行中出现错误，任务已中止，其余步骤未执行"}));
    EXPECT_EQ(report.StoppedBy(), "Cannot write WriteRootPath");
    EXPECT_TRUE(services.jobs.empty()); // neither the second version nor the system folder
}

// A skipped Unreadable file marks the step failed in progress and lists the file with its cause.
// The report is not Complete, and the system archive is still packed.
TEST_F(BackupCommand, ALockedPackageMakesTheRunIncompleteAndIsNamed) {
    services.skippedFiles["C:\\Tool\\Backup\\7\\Staging\\Bpl.dat"] = {
        {"C:\\D7\\Projects\\Bpl\\b.bpl", TJobSkipCause::Unreadable}};
    const CommandReport report = Backup({&d7});

    EXPECT_EQ(progress.failed, std::vector<std::string>{"备份Bpl出错啦！"});
    EXPECT_EQ(report.ClosingText(),
              "执行任务未全部完成！\n\n以下文件被跳过：\nC:\\D7\\Projects\\Bpl\\b.bpl"
              "（无法读取：被其他程序占用或没有权限）");
    EXPECT_FALSE(report.Complete());
    EXPECT_EQ(services.jobs.size(), 2u); // the system archive still follows
}

// The unverified system archive is a failed step. The notice about the damaged archive that was
// set aside is appended after the failure list.
TEST_F(BackupCommand, AFailedTestAndADamagedArchiveSetAsideAreSaid) {
    services.unverifiedArchives = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    services.damagedOnStaging["C:\\Tool\\Backup\\7\\Bpl.dat"] =
        "C:\\Tool\\Backup\\7\\Bpl.dat.damaged";
    EXPECT_EQ(
        Backup({&d7}).ClosingText(),
        test::FailedSteps({"备份文件校验未通过，可能已损坏：C:\\Tool\\Backup\\System32Bpl.dat"}) +
            "\n\n原备份文件已损坏，已改名保存为“C:\\Tool\\Backup\\7\\Bpl.dat.damaged”，"
            "并重新生成了备份文件");

    // Set aside and written afresh, with nothing else wrong: done, with the notice.
    services.unverifiedArchives.clear();
    // With only the notice left, the text is the completion plus the notice, under a Warning icon
    // rather than Information.
    const CommandReport report = Backup({&d7});
    EXPECT_EQ(report.ClosingText(),
              "执行任务完成！\n\n原备份文件已损坏，已改名保存为“C:\\Tool\\Backup\\7\\"
              "Bpl.dat.damaged”，并重新生成了备份文件");
    EXPECT_EQ(report.ClosingIcon(), MessageIcon::Warning);
}

// A sync client or a virus scanner holding the old package list open: the backup says so and the
// earlier backup stays whole, never its old package list beside a new archive.
TEST_F(BackupCommand, ABackupFileThatCannotBeReplacedFailsThatInstallationNamingIt) {
    // The held KnownPackages.reg fails version 7 at replacement, after its package job ran, so
    // there are three jobs in all. XE is still committed and the icon is Error.
    services.heldFiles = {"C:\\Tool\\Backup\\7\\KnownPackages.reg"};
    const CommandReport report = Backup({&d7, &xe});

    EXPECT_EQ(report.ClosingText(),
              test::FailedSteps(
                  {"Delphi 7：无法替换备份文件“C:\\Tool\\Backup\\7\\"
                   "KnownPackages.reg”（可能被其他程序占用或为只读），原有备份文件保持不变"}));
    EXPECT_EQ(report.ClosingIcon(), MessageIcon::Error);
    EXPECT_TRUE(Logged("CommitStaging 15.0"));
    EXPECT_EQ(services.jobs.size(), 3u);
}

// Nothing under version 7's backup folder is written except the DiscardStaging call. Only XE's and
// the system job run.
TEST_F(BackupCommand, AnUnreadableKeyLeavesThatInstallationAsItWasAndTheOthersGoOn) {
    services.unreadableKeys = {"Software\\Borland\\delphi\\7.0\\Known Packages"};
    const CommandReport report = Backup({&d7, &xe});

    for (const std::string& entry : log) {
        EXPECT_TRUE(entry.find("C:\\Tool\\Backup\\7\\") == std::string::npos ||
                    entry.rfind("DiscardStaging ", 0) == 0)
            << entry;
    }
    ASSERT_EQ(services.jobs.size(), 2u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\15.0\\Staging\\Bpl.dat");
    EXPECT_EQ(
        report.ClosingText(),
        test::FailedSteps({"Delphi 7：无法读取注册表项，该版本未备份，原有备份保持不变："
                           "HKEY_CURRENT_USER\\Software\\Borland\\delphi\\7.0\\Known Packages"}));
}

// The empty app path leaves the relative Bpl path unresolved. Version 7's registry and empty root
// are still staged and committed, but its packages are not. The ".." version is refused before any
// file of its own is written.
TEST_F(BackupCommand, RefusedVersionsAndFoldersTouchNothingOfTheirs) {
    TDelphiItem noApp = test::Delphi7();
    noApp.SetAppPath("");
    noApp.SetBplPath("Projects\\Bpl\\");
    TDelphiItem odd = test::DelphiXE();
    odd.SetVersion("..\\..\\x");
    const CommandReport report = Backup({&noApp, &odd});

    // Delphi 7's registry and root still go into its backup; its packages do not, and the
    // refused version has no file at all.
    EXPECT_EQ(log, (Log{
                       "ExportRegKey Software\\Borland\\delphi\\7.0\\Known Packages "
                       "C:\\Tool\\Backup\\7\\Staging\\KnownPackages.reg",
                       "ExportRegKey Software\\Borland\\delphi\\7.0\\Library "
                       "C:\\Tool\\Backup\\7\\Staging\\SearchPath.reg",
                       "WriteRootPath 7 ",
                       "CommitStaging 7",
                       "PackageFiles C:\\Windows\\SysWOW64\\",
                       "compress C:\\Tool\\Backup\\System32Bpl.dat",
                   }));
    EXPECT_EQ(
        report.ClosingText(),
        test::FailedSteps({"Delphi 7的包文件夹不是完整路径（“Projects\\Bpl\\”），未处理其包文件",
                           "Delphi XE的版本号“..\\..\\x”不能用作文件夹名，已跳过该版本"}));
}

// The missing version refuses the whole installation. The other three refuse only their packages,
// so only the system job runs. "C:\WINDOWS\system32\..\Bpl\" is caught as inside the Windows
// folder despite the "..", and the reported text keeps the path as given.
TEST_F(BackupCommand, NoVersionTextARootAShareOrTheWindowsFolderIsRefused) {
    // A key left by a component installer, without ProductVersion.
    TDelphiItem noVersion = test::DelphiXE();
    noVersion.SetVersion("");
    TDelphiItem inWindows = test::Delphi7();
    inWindows.SetBplPath("C:\\WINDOWS\\system32\\..\\Bpl\\");
    TDelphiItem onShare = test::DelphiXE();
    onShare.SetDelphiName("Delphi XE2");
    onShare.SetVersion("BDS9.0");
    onShare.SetBplPath("\\\\server\\Bpl\\");
    TDelphiItem atRoot = test::DelphiXE();
    atRoot.SetDelphiName("Delphi XE3");
    atRoot.SetVersion("BDS10.0");
    atRoot.SetBplPath("D:\\");
    const CommandReport report = Backup({&noVersion, &inWindows, &onShare, &atRoot});

    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\System32Bpl.dat");
    // Nothing of the installation without a version text lands in the backup root.
    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("C:\\Tool\\Backup\\KnownPackages.reg"), std::string::npos) << entry;
    }
    // The failures follow the selection order, one per refused installation.
    const std::vector<std::string>& failures = report.Failures();
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[0], "Delphi XE的版本号“”不能用作文件夹名，已跳过该版本");
    EXPECT_EQ(failures[1],
              "Delphi 7的包文件夹在Windows文件夹内（“C:\\WINDOWS\\system32\\..\\Bpl\\”），"
              "为安全起见未处理其包文件");
    EXPECT_EQ(failures[2],
              "Delphi XE2的包文件夹是网络共享（“\\\\server\\Bpl\\”），为安全起见未处理其包文件");
    EXPECT_EQ(failures[3],
              "Delphi XE3的包文件夹是驱动器根目录（“D:\\”），为安全起见未处理其包文件");
}

} // namespace
} // namespace bk
