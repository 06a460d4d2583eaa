// The backup button: the buttons, the gauge and the boxes around the command,
// the ticks read as the command reaches them, and the backup folder's lock
// every button takes.
#include "fake_view.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace bk {
namespace {

using test::FakeServices;
using test::FakeView;
using test::Log;

class BackupButton : public ::testing::Test {
protected:
    BackupButton() : view(log), services(log), form(view, services) {
        services.installations = {test::Delphi7(), test::DelphiXE()};
        form.FormCreate();
    }

    Log log;
    FakeView view;
    FakeServices services;
    test::FakeForm form;
};

TEST_F(BackupButton, NothingTickedOnlyAsksForAVersion) {
    form.BtnBackupClick();
    EXPECT_EQ(log, (Log{"message 请选择一个Delphi版本！"}));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].title, "提示");
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(view.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(view.buttonsEnabled);
}

TEST_F(BackupButton, TheCommandRunsWithTheButtonsOffAndTheGaugeFollowingIt) {
    view.Tick(0);
    form.BtnBackupClick();

    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "buttons off");
    EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
              (Log{"message 执行任务完成！", "buttons on"}));
    // Delphi 7, then the system folder.
    ASSERT_EQ(services.jobs.size(), 2u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\7\\Staging\\Bpl.dat");
    EXPECT_EQ(view.gauge, (std::vector<int>{50, 100, 50, 100}));
    EXPECT_EQ(view.messages.back().title, "提示");
    EXPECT_EQ(view.messages.back().icon, MessageIcon::Information);
}

TEST_F(BackupButton, AFailedJobShowsItsBoxAtOnceThenTheClosingMessage) {
    view.Tick(0);
    view.Tick(1);
    services.failingArchives = {"C:\\Tool\\Backup\\7\\Staging\\Bpl.dat"};
    form.BtnBackupClick();

    EXPECT_EQ(
        view.Texts(),
        (std::vector<std::string>{
            "备份Bpl出错啦！", test::FailedSteps({"备份出错：C:\\Tool\\Backup\\7\\Bpl.dat",
                                                  "Delphi 7：备份未完成，原有备份文件保持不变"})}));
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(view.messages[0].title, "提示");
    EXPECT_EQ(view.messages[1].icon, MessageIcon::Error);
    EXPECT_EQ(form.LastReport().ClosingText(), view.messages[1].text);
    EXPECT_TRUE(view.buttonsEnabled);
}

TEST_F(BackupButton, AnEscapingErrorStillCompletesThenShowsItsOwnText) {
    view.Tick(0);
    view.Tick(1);
    services.throwIn = "WriteRootPath";
    form.BtnBackupClick();

    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (Log{"message " + test::FailedSteps({"执行中出现错误，任务已中止，其余步骤未执行"}),
                   "buttons on", "error Cannot write WriteRootPath"}));
    EXPECT_TRUE(services.jobs.empty()); // neither the second version nor the system folder
    EXPECT_TRUE(view.buttonsEnabled);
}

TEST_F(BackupButton, TicksAreReadWhenTheLoopReachesThem) {
    view.Tick(0);
    services.duringJob = [&] { view.Tick(1); }; // the user ticks Delphi XE while 7 is packed
    form.BtnBackupClick();
    ASSERT_EQ(services.jobs.size(), 3u);
    EXPECT_EQ(services.jobs[1].archive, "C:\\Tool\\Backup\\15.0\\Staging\\Bpl.dat");
}

TEST_F(BackupButton, AnEntryWithoutItsRecordIsSkipped) {
    view.AddVersionEntry("Delphi 2005");
    view.Tick(2);
    form.BtnBackupClick();
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\System32Bpl.dat");
    EXPECT_EQ(view.messages.back().text, "执行任务完成！");
}

// A Bokarin running a command from the command line writes the same backup
// folder: none of the window's commands starts, each says so, and none waits
// for it.
TEST_F(BackupButton, AnotherBokarinHoldingTheBackupFolderKeepsEveryCommandOut) {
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

// Held from before the command starts until its closing message is answered,
// and let go however the click ends.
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
