// The system menu's undo: it asks for a ticked version, and asks the user before it throws away
// what changed since the last restore.
#include "fake_view.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::Log;

// The undo set under Delphi 7's backup folder "7".
const char kD7UndoSet[] = "C:\\Tool\\Backup\\7\\Undo\\";

class UndoMenu : public testing::Test {
protected:
    UndoMenu() : view(log), services(log), form(view, services) {
        services.installations = {test::Delphi7(), test::DelphiXE()};
        form.FormCreate();
    }

    Log log;
    test::FakeView view;
    test::UndoServices services;
    test::FakeForm form;
};

TEST_F(UndoMenu, NothingTickedOnlyAsksForAVersion) {
    // Seeds an undo set for Delphi 7's package folder, tied to restore R1, which lastRestore names
    // as the last one.
    services.Seed(kD7UndoSet, "C:\\D7\\Projects\\Bpl\\", "R1");
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", true};
    form.UndoLastRestore();
    EXPECT_EQ(log, (Log{"message 请选择一个Delphi版本！"}));
    // The set is still stored, so nothing was undone.
    EXPECT_EQ(services.sets.count(kD7UndoSet), 1u);
}

TEST_F(UndoMenu, RunsTheUndoAndEndsWithItsClosingMessage) {
    services.Seed(kD7UndoSet, "C:\\D7\\Projects\\Bpl\\", "R1");
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", true};
    view.Tick(0);
    form.UndoLastRestore();
    // The undo applies the set to the package folder, and the closing message names the time of
    // the restore it undid.
    EXPECT_EQ(log, (Log{
                       "buttons off",
                       "ApplyUndoSet C:\\Tool\\Backup\\7\\Undo\\ C:\\D7\\Projects\\Bpl\\",
                       "message 执行任务完成！\n\n已撤销 2026-12-02 08:30:00 的还原",
                       "buttons on",
                   }));
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Information);
}

TEST_F(UndoMenu, AnInstallationChangedSinceIsUndoneOnlyWhenTheUserSaysSo) {
    services.Seed(kD7UndoSet, "C:\\D7\\Projects\\Bpl\\", "R1");
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", true};
    // Marks Delphi 7 as backed up or restored again after R1, so the undo first asks a Yes/No
    // question.
    services.backedUpSince = {kD7UndoSet};
    view.Tick(0);

    // Answers are queued for the questions the undo asks; here the first is No.
    view.answers = {MessageAnswer::No};
    form.UndoLastRestore();
    EXPECT_EQ(view.Texts(),
              (std::vector<std::string>{
                  "以下Delphi版本在上次还原（2026-12-02 08:30:00）之后又被备份或还原过，"
                  "撤销会丢弃此后的更改：\nDelphi 7\n\n仍要撤销吗？"}));
    EXPECT_EQ(view.messages[0].buttons, MessageButtons::YesNo);
    // Answering No keeps the set, and the buttons come back on.
    EXPECT_EQ(services.sets.count(kD7UndoSet), 1u); // nothing put back
    EXPECT_TRUE(view.buttonsEnabled);

    view.messages.clear();
    view.answers = {MessageAnswer::Yes};
    form.UndoLastRestore();
    // Answering Yes consumes the set, and the undo ends with its closing message.
    EXPECT_EQ(services.sets.count(kD7UndoSet), 0u);
    EXPECT_EQ(view.Texts().back(), "执行任务完成！\n\n已撤销 2026-12-02 08:30:00 的还原");
}

TEST_F(UndoMenu, LaterWorkIsOverwrittenOnlyWhenTheUserSaysSo) {
    services.Seed(kD7UndoSet, "C:\\D7\\Projects\\Bpl\\", "R1");
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", true};
    // A file changed after R1 within the set's folder. The question lists it after the
    // installation's name.
    services.laterWork[kD7UndoSet] = {"C:\\D7\\Projects\\Bpl\\a.bpl"};
    view.Tick(0);

    view.answers = {MessageAnswer::No};
    form.UndoLastRestore();
    EXPECT_EQ(view.Texts(),
              (std::vector<std::string>{
                  "以下文件和注册表项在上次还原（2026-12-02 08:30:00）之后又被更改过，"
                  "撤销会覆盖这些更改：\nDelphi 7：C:\\D7\\Projects\\Bpl\\a.bpl\n\n"
                  "仍要撤销吗？"}));
    EXPECT_EQ(services.sets.count(kD7UndoSet), 1u);

    view.answers = {MessageAnswer::Yes};
    // Answering Yes overwrites the later change and removes the set.
    form.UndoLastRestore();
    EXPECT_EQ(services.sets.count(kD7UndoSet), 0u);
}

} // namespace
} // namespace bk
