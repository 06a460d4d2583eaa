// The backup command: what it writes in which order, and how it goes on after failures.
#include "app/window/frm_main.h"
#include "fake_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace bk {
namespace {

using test::FakeServices;
using test::FakeView;
using test::Log;

class BackupCommand : public ::testing::Test {
protected:
    BackupCommand() : view(log), services(log), form(view, services) {
        services.installations = {test::Delphi7(), test::DelphiXE()};
        form.FormCreate();
    }

    Log log;
    FakeView view;
    FakeServices services;
    test::FakeForm form;
};

TEST_F(BackupCommand, NothingTickedOnlyAsksForAVersion) {
    form.BtnBackupClick();
    EXPECT_EQ(log, (Log{"message 请选择一个Delphi版本！"}));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].title, "提示");
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(view.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(view.buttonsEnabled);
}

TEST_F(BackupCommand, OneTickedWritesItsFilesThenTheSystemArchive) {
    view.Tick(0);
    form.BtnBackupClick();

    EXPECT_EQ(log, (Log{
                       "buttons off",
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
                       "message 执行任务完成！",
                       "buttons on",
                   }));
    ASSERT_EQ(services.jobs.size(), 2u);
    EXPECT_EQ(services.jobs[0].files,
              "C:\\D7\\Projects\\Bpl\\a.bpl\r\nC:\\D7\\Projects\\Bpl\\b.bpl\r\n");
    EXPECT_EQ(services.jobs[0].folder, "C:\\D7\\Projects\\Bpl\\");
    EXPECT_EQ(services.jobs[1].folder, "C:\\Windows\\SysWOW64\\");
    EXPECT_EQ(services.jobs[1].files,
              "C:\\Windows\\SysWOW64\\a.bpl\r\nC:\\Windows\\SysWOW64\\b.bpl\r\n");
    EXPECT_EQ(view.gauge, (std::vector<int>{50, 100, 50, 100}));
    EXPECT_EQ(view.messages.back().title, "提示");
    EXPECT_EQ(view.messages.back().icon, MessageIcon::Information);
}

TEST_F(BackupCommand, AFailingJobIsReportedOnceAndTheCommandGoesOn) {
    view.Tick(0);
    view.Tick(1);
    services.failingArchives = {"C:\\Tool\\Backup\\7\\Staging\\Bpl.dat"};
    form.BtnBackupClick();

    std::vector<std::string> texts;
    for (const test::ShownMessage& m : view.messages) {
        texts.push_back(m.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"备份Bpl出错啦！",
                                               "执行任务未全部完成！\n\n以下步骤失败：\n"
                                               "备份出错：C:\\Tool\\Backup\\7\\Bpl.dat\n"
                                               "Delphi 7：备份未完成，原有备份文件保持不变"}));
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(view.messages[0].title, "提示");
    ASSERT_EQ(services.jobs.size(), 3u);
    EXPECT_EQ(services.jobs[1].archive, "C:\\Tool\\Backup\\15.0\\Staging\\Bpl.dat");
    EXPECT_EQ(services.jobs[2].archive, "C:\\Tool\\Backup\\System32Bpl.dat");
    EXPECT_TRUE(view.buttonsEnabled);
    // Delphi 7's new files went, its earlier backup was not touched; Delphi XE's took its place.
    EXPECT_NE(std::find(log.begin(), log.end(), "DiscardStaging C:\\Tool\\Backup\\7\\Staging\\"),
              log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "CommitStaging 7"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "CommitStaging 15.0"), log.end());
}

TEST_F(BackupCommand, AnEscapingErrorStillCompletesThenShowsItsOwnText) {
    view.Tick(0);
    view.Tick(1);
    services.throwIn = "WriteRootPath";
    form.BtnBackupClick();

    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (Log{"message 执行任务未全部完成！\n\n以下步骤失败：\n"
                   "执行中出现错误，任务已中止，其余步骤未执行",
                   "buttons on", "error Cannot write WriteRootPath"}));
    EXPECT_TRUE(services.jobs.empty()); // neither the second version nor the system folder
    EXPECT_TRUE(view.buttonsEnabled);
}

TEST_F(BackupCommand, TicksAreReadWhenTheLoopReachesThem) {
    view.Tick(0);
    services.duringJob = [&] { view.Tick(1); }; // the user ticks Delphi XE while 7 is packed
    form.BtnBackupClick();
    ASSERT_EQ(services.jobs.size(), 3u);
    EXPECT_EQ(services.jobs[1].archive, "C:\\Tool\\Backup\\15.0\\Staging\\Bpl.dat");
}

TEST_F(BackupCommand, AnEntryWithoutItsRecordIsSkipped) {
    view.AddVersionEntry("Delphi 2005");
    view.Tick(2);
    form.BtnBackupClick();
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\System32Bpl.dat");
    EXPECT_EQ(view.messages.back().text, "执行任务完成！");
}

TEST_F(BackupCommand, ALockedPackageMakesTheRunIncompleteAndIsNamed) {
    services.skippedFiles["C:\\Tool\\Backup\\7\\Staging\\Bpl.dat"] = {
        {"C:\\D7\\Projects\\Bpl\\b.bpl", TJobSkipCause::Unreadable}};
    view.Tick(0);
    form.BtnBackupClick();

    std::vector<std::string> texts;
    for (const test::ShownMessage& m : view.messages) {
        texts.push_back(m.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "备份Bpl出错啦！",
                         "执行任务未全部完成！\n\n以下文件被跳过：\nC:\\D7\\Projects\\Bpl\\b.bpl"
                         "（无法读取：被其他程序占用或没有权限）"}));
    EXPECT_FALSE(form.LastReport().Complete());
    EXPECT_EQ(services.jobs.size(), 2u); // the system archive still follows
}

TEST_F(BackupCommand, AFailedTestAndADamagedArchiveSetAsideAreSaid) {
    services.unverifiedArchives = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    services.damagedOnStaging["C:\\Tool\\Backup\\7\\Bpl.dat"] =
        "C:\\Tool\\Backup\\7\\Bpl.dat.damaged";
    view.Tick(0);
    form.BtnBackupClick();
    EXPECT_EQ(view.messages.back().text,
              "执行任务未全部完成！\n\n以下步骤失败：\n"
              "备份文件校验未通过，可能已损坏：C:\\Tool\\Backup\\System32Bpl.dat\n\n"
              "原备份文件已损坏，已改名保存为“C:\\Tool\\Backup\\7\\Bpl.dat.damaged”，"
              "并重新生成了备份文件");

    // Set aside and written afresh, with nothing else wrong: done, with the notice.
    services.unverifiedArchives.clear();
    view.messages.clear();
    form.BtnBackupClick();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text,
              "执行任务完成！\n\n原备份文件已损坏，已改名保存为“C:\\Tool\\Backup\\7\\"
              "Bpl.dat.damaged”，并重新生成了备份文件");
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Warning);
}

// A sync client or a virus scanner holding the old package list open: the backup says so and the
// earlier backup stays whole, never its old package list beside a new archive.
TEST_F(BackupCommand, ABackupFileThatCannotBeReplacedFailsThatInstallationNamingIt) {
    services.heldFiles = {"C:\\Tool\\Backup\\7\\KnownPackages.reg"};
    view.Tick(0);
    view.Tick(1);
    form.BtnBackupClick();

    EXPECT_EQ(
        view.messages.back().text,
        "执行任务未全部完成！\n\n以下步骤失败：\nDelphi 7：无法替换备份文件“C:\\Tool\\Backup\\7\\"
        "KnownPackages.reg”（可能被其他程序占用或为只读），原有备份文件保持不变");
    EXPECT_EQ(view.messages.back().icon, MessageIcon::Error);
    EXPECT_NE(std::find(log.begin(), log.end(), "CommitStaging 15.0"), log.end());
    EXPECT_EQ(services.jobs.size(), 3u);
}

TEST_F(BackupCommand, AnUnreadableKeyLeavesThatInstallationAsItWasAndTheOthersGoOn) {
    services.unreadableKeys = {"Software\\Borland\\delphi\\7.0\\Known Packages"};
    view.Tick(0);
    view.Tick(1);
    form.BtnBackupClick();

    for (const std::string& entry : log) {
        EXPECT_TRUE(entry.find("C:\\Tool\\Backup\\7\\") == std::string::npos ||
                    entry.rfind("DiscardStaging ", 0) == 0)
            << entry;
    }
    ASSERT_EQ(services.jobs.size(), 2u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\15.0\\Staging\\Bpl.dat");
    EXPECT_EQ(view.messages.back().text,
              "执行任务未全部完成！\n\n以下步骤失败：\nDelphi 7：无法读取注册表项，"
              "该版本未备份，原有备份保持不变：HKEY_CURRENT_USER\\Software\\Borland\\delphi\\7.0\\"
              "Known Packages");
}

TEST_F(BackupCommand, RefusedVersionsAndFoldersTouchNothingOfTheirs) {
    TDelphiItem noApp = test::Delphi7();
    noApp.SetAppPath("");
    noApp.SetBplPath("Projects\\Bpl\\");
    TDelphiItem odd = test::DelphiXE();
    odd.SetVersion("..\\..\\x");
    const auto window = test::OpenAllTicked(view, services, {noApp, odd});
    window->BtnBackupClick();

    // Delphi 7's registry and root still go into its backup; its packages do not, and the
    // refused version has no file at all.
    EXPECT_EQ(log, (Log{
                       "buttons off",
                       "ExportRegKey Software\\Borland\\delphi\\7.0\\Known Packages "
                       "C:\\Tool\\Backup\\7\\Staging\\KnownPackages.reg",
                       "ExportRegKey Software\\Borland\\delphi\\7.0\\Library "
                       "C:\\Tool\\Backup\\7\\Staging\\SearchPath.reg",
                       "WriteRootPath 7 ",
                       "CommitStaging 7",
                       "PackageFiles C:\\Windows\\SysWOW64\\",
                       "compress C:\\Tool\\Backup\\System32Bpl.dat",
                       "message 执行任务未全部完成！\n\n以下步骤失败：\n"
                       "Delphi 7的包文件夹不是完整路径（“Projects\\Bpl\\”），未处理其包文件\n"
                       "Delphi XE的版本号“..\\..\\x”不能用作文件夹名，已跳过该版本",
                       "buttons on",
                   }));
}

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
    const auto window =
        test::OpenAllTicked(view, services, {noVersion, inWindows, onShare, atRoot});
    window->BtnBackupClick();

    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\System32Bpl.dat");
    // Nothing of the installation without a version text lands in the backup root.
    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("C:\\Tool\\Backup\\KnownPackages.reg"), std::string::npos) << entry;
    }
    const std::vector<std::string>& failures = window->LastReport().Failures();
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

// A Bokarin running a command from the command line writes the same backup folder: none of the
// window's commands starts, each says so, and none waits for it.
TEST_F(BackupCommand, AnotherBokarinHoldingTheBackupFolderKeepsEveryCommandOut) {
    view.Tick(0);
    form.lock().heldElsewhere = true;
    form.BtnBackupClick();
    form.BtnRevertClick();
    form.UndoLastRestore();

    const std::string busy = "另一个Bokarin正在执行任务，请稍后再试。";
    EXPECT_EQ(log, (Log{"message " + busy, "message " + busy, "message " + busy}));
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(view.messages[0].title, "提示");
    EXPECT_TRUE(view.previews.empty());
    EXPECT_EQ(form.lock().waits, (std::vector<uint32_t>{0, 0, 0}));
}

// Held from before the command starts until its closing message is answered, and let go however
// the click ends.
TEST(WindowLock, IsHeldForTheWholeCommandAndLetGoWhateverEndsIt) {
    class ReadFails : public test::FakeServices {
    public:
        using FakeServices::FakeServices;
        bool fail = false;
        std::optional<LastRestore> ReadLast(const BackupFolder& folder) override {
            if (fail) {
                throw std::runtime_error("Cannot read LastRestore.ini");
            }
            return FakeServices::ReadLast(folder);
        }
    };
    Log log;
    FakeView view(log);
    ReadFails services(log);
    services.installations = {test::Delphi7()};
    test::FakeForm form(view, services, &log);
    form.FormCreate();
    view.Tick(0);

    form.BtnBackupClick();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "lock taken");
    EXPECT_EQ(log[1], "buttons off");
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (Log{"message 执行任务完成！", "buttons on", "lock released"}));

    services.fail = true;
    EXPECT_THROW(form.UndoLastRestore(), std::runtime_error);
    EXPECT_FALSE(form.lock().held);
    EXPECT_EQ(log.back(), "lock released");
}

} // namespace
} // namespace bk
