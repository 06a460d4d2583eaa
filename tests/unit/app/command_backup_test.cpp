// The backup command: what it writes in which order, and how it goes on after failures.
#include "app/event_guard.h"
#include "app/frm_main.h"
#include "fake_shell.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::FakeServices;
using test::FakeView;
using test::Log;

// The view and the services write into the same log, so dialogs, button state and system calls
// form one ordered sequence. The form holds references to both, so it must stay declared after
// them. FormCreate lists the two installations as entries 0 and 1.
class BackupCommand : public ::testing::Test {
protected:
    BackupCommand() : view(log), services(log), form(view, services) {
        services.installations = {test::Delphi7(), test::DelphiXE()};
        form.FormCreate();
    }

    Log log;
    FakeView view;
    FakeServices services;
    TfrmMain form;
};

// With nothing ticked, only the prompt is logged: the buttons are never switched off and no job
// runs.
TEST_F(BackupCommand, NothingTickedOnlyAsksForAVersion) {
    form.BtnBackupClick();
    EXPECT_EQ(log, (Log{"message 请选择一个Delphi版本！"}));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].title, "提示");
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(view.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(view.buttonsEnabled);
}

// The expected order is: buttons off, both registry exports, the root path, the package list, the
// installation's archive, then the system folder's archive, and only then the message and buttons
// on.
TEST_F(BackupCommand, OneTickedWritesItsFilesThenTheSystemArchive) {
    view.Tick(0);
    form.BtnBackupClick();

    EXPECT_EQ(log, (Log{
                       "buttons off",
                       "ExportRegKey Software\\Borland\\delphi\\7.0\\Known Packages "
                       "C:\\Tool\\Backup\\7\\KnownPackages.reg",
                       "ExportRegKey Software\\Borland\\delphi\\7.0\\Library "
                       "C:\\Tool\\Backup\\7\\SearchPath.reg",
                       "WriteRootPath 7 C:\\D7\\",
                       "GetFileList C:\\D7\\Projects\\Bpl\\ .Bpl",
                       "compress C:\\Tool\\Backup\\7\\Bpl.dat",
                       "GetFileList C:\\Windows\\SysWOW64\\ .Bpl",
                       "compress C:\\Tool\\Backup\\System32Bpl.dat",
                       "message 执行任务完成！",
                       "buttons on",
                   }));
    ASSERT_EQ(services.jobs.size(), 2u);
    // The job receives the folder's files as full paths, each ended by CRLF.
    EXPECT_EQ(services.jobs[0].files,
              "C:\\D7\\Projects\\Bpl\\a.bpl\r\nC:\\D7\\Projects\\Bpl\\b.bpl\r\n");
    EXPECT_EQ(services.jobs[0].folder, "C:\\D7\\Projects\\Bpl\\");
    EXPECT_EQ(services.jobs[1].folder, "C:\\Windows\\SysWOW64\\");
    EXPECT_EQ(services.jobs[1].files,
              "C:\\Windows\\SysWOW64\\a.bpl\r\nC:\\Windows\\SysWOW64\\b.bpl\r\n");
    // The gauge runs to 100 once per job, with two steps each.
    EXPECT_EQ(view.gauge, (std::vector<int>{50, 100, 50, 100}));
    EXPECT_EQ(view.messages.back().title, "提示");
    EXPECT_EQ(view.messages.back().icon, MessageIcon::Information);
}

// The failing archive gives exactly one error dialog. The second installation's archive and the
// system archive are still packed, and the closing message is the plain completion.
TEST_F(BackupCommand, AFailingJobIsReportedOnceAndTheCommandGoesOn) {
    view.Tick(0);
    view.Tick(1);
    services.failingArchives = {"C:\\Tool\\Backup\\7\\Bpl.dat"};
    form.BtnBackupClick();

    std::vector<std::string> texts;
    for (const test::ShownMessage& m : view.messages)
        texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"备份Bpl出错啦！", "执行任务完成！"}));
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(view.messages[0].title, "提示");
    ASSERT_EQ(services.jobs.size(), 3u);
    EXPECT_EQ(services.jobs[1].archive, "C:\\Tool\\Backup\\15.0\\Bpl.dat");
    EXPECT_EQ(services.jobs[2].archive, "C:\\Tool\\Backup\\System32Bpl.dat");
    EXPECT_TRUE(view.buttonsEnabled);
}

// The exception escapes the click handler and is caught by RunGuarded. The completion message and
// the re-enabled buttons still come before the error text in the log tail. It is thrown before any
// job starts, so no job ran.
TEST_F(BackupCommand, AnEscapingErrorStillCompletesThenShowsItsOwnText) {
    view.Tick(0);
    view.Tick(1);
    services.throwIn = "WriteRootPath";
    RunGuarded(view, [&] { form.BtnBackupClick(); });

    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (Log{"message 执行任务完成！", "buttons on", "error Cannot write WriteRootPath"}));
    EXPECT_TRUE(services.jobs.empty()); // neither the second version nor the system folder
    EXPECT_TRUE(view.buttonsEnabled);
}

// The ticks are read per iteration, not captured at the start: ticking entry 1 during the first
// job still adds its job.
TEST_F(BackupCommand, TicksAreReadWhenTheLoopReachesThem) {
    view.Tick(0);
    services.duringJob = [&] { view.Tick(1); }; // the user ticks Delphi XE while 7 is packed
    form.BtnBackupClick();
    ASSERT_EQ(services.jobs.size(), 3u);
    EXPECT_EQ(services.jobs[1].archive, "C:\\Tool\\Backup\\15.0\\Bpl.dat");
}

// The added entry has no matching installation record. Ticking it yields only the system archive
// job, and the command still completes.
TEST_F(BackupCommand, AnEntryWithoutItsRecordIsSkipped) {
    view.AddVersionEntry("Delphi 2005");
    view.Tick(2);
    form.BtnBackupClick();
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\System32Bpl.dat");
    EXPECT_EQ(view.messages.back().text, "执行任务完成！");
}

} // namespace
} // namespace bk
