// The undo set around the restore command, and the undo command of the system menu.
#include "app/window/frm_main.h"
#include "fake_system.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::Log;

// The fake system with the undo hooks logged in the same sequence as everything else.
class UndoServices : public test::FakeServices {
public:
    using FakeServices::FakeServices;
    // By undo folder; NothingSaved where none is given.
    std::map<std::string, UndoOutcome> outcomes;
    bool failSave = false;

    void Save(const UndoTarget& target, const std::string& archive) override {
        if (failSave) {
            throw std::runtime_error("Cannot save the undo set");
        }
        Call("SaveUndoSet " + target.undoSet.Folder() + " " + archive);
    }
    UndoOutcome Apply(const UndoTarget& target, std::string& problem) override {
        Call("ApplyUndoSet " + target.undoSet.Folder() + " " + target.packageFolder);
        const std::string& folder = target.undoSet.Folder();
        const UndoOutcome outcome =
            outcomes.count(folder) ? outcomes[folder] : UndoOutcome::NothingSaved;
        if (outcome == UndoOutcome::Failed) {
            problem = "cannot delete from " + target.packageFolder;
        }
        return outcome;
    }
};

const char kD7Undo[] = "C:\\Tool\\Backup\\7\\Undo\\";
const char kXeUndo[] = "C:\\Tool\\Backup\\15.0\\Undo\\";
const char kSystemUndo[] = "C:\\Tool\\Backup\\Undo\\";

class UndoAroundRestore : public testing::Test {
protected:
    UndoAroundRestore() : view(log), services(log), form(view, services) {
        services.installations = {test::Delphi7(), test::DelphiXE()};
        services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
        form.FormCreate();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const test::ShownMessage& m : view.messages) {
            texts.push_back(m.text);
        }
        return texts;
    }

    Log log;
    test::FakeView view;
    UndoServices services;
    test::FakeForm form;
};

TEST_F(UndoAroundRestore, TheUndoSetIsSavedBeforeTheRestoreChangesAnything) {
    view.Tick(0);
    form.BtnRevertClick();
    EXPECT_EQ(log, (Log{
                       "buttons off",
                       "preview confirmed",
                       "SaveUndoSet C:\\Tool\\Backup\\7\\Undo\\ C:\\Tool\\Backup\\7\\Bpl.dat",
                       "ReadRootPath 7",
                       "ReplaceRootPath C:\\Tool\\Backup\\7\\KnownPackages.reg  C:\\D7\\",
                       "Import C:\\Temp\\BKR1.reg",
                       "Import C:\\Tool\\Backup\\7\\SearchPath.reg",
                       "extract C:\\Tool\\Backup\\7\\Bpl.dat",
                       "SaveUndoSet C:\\Tool\\Backup\\Undo\\ C:\\Tool\\Backup\\System32Bpl.dat",
                       "extract C:\\Tool\\Backup\\System32Bpl.dat",
                       "message 执行任务完成！",
                       "buttons on",
                   }));
}

TEST_F(UndoAroundRestore, NoRestoreGoesAheadWithoutAWayBack) {
    services.failSave = true;
    view.Tick(0);
    form.BtnRevertClick();
    EXPECT_TRUE(services.jobs.empty());
    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("Import"), std::string::npos) << entry;
    }
    EXPECT_EQ(view.errorTexts, (std::vector<std::string>{"Cannot save the undo set"}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"执行任务未全部完成！\n\n以下步骤失败：\n"
                                                    "执行中出现错误，任务已中止，其余步骤未执行"}));
    EXPECT_TRUE(view.buttonsEnabled);
}

TEST_F(UndoAroundRestore, UndoWalksTheTickedInstallationsThenTheSystemFolder) {
    form.UndoLastRestore();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"请选择一个Delphi版本！"}));

    view.messages.clear();
    log.clear();
    services.outcomes = {{kD7Undo, UndoOutcome::Done}};
    view.Tick(0);
    view.Tick(1);
    form.UndoLastRestore();
    EXPECT_EQ(log,
              (Log{
                  "buttons off",
                  "ApplyUndoSet C:\\Tool\\Backup\\7\\Undo\\ C:\\D7\\Projects\\Bpl\\",
                  "ApplyUndoSet C:\\Tool\\Backup\\15.0\\Undo\\ "
                  "C:\\Users\\Public\\Documents\\RAD Studio\\8.0\\Bpl\\",
                  "ApplyUndoSet C:\\Tool\\Backup\\Undo\\ C:\\Windows\\SysWOW64\\",
                  "message 执行任务未全部完成！\n\n以下步骤失败：\nDelphi XE：没有可撤销的还原",
                  "buttons on",
              }));

    view.messages.clear();
    services.outcomes = {{kD7Undo, UndoOutcome::Failed},
                         {kXeUndo, UndoOutcome::Done},
                         {kSystemUndo, UndoOutcome::Failed}};
    form.UndoLastRestore();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"执行任务未全部完成！\n\n以下步骤失败：\n"
                                                    "Delphi 7：撤销还原出错：cannot delete from "
                                                    "C:\\D7\\Projects\\Bpl\\\n"
                                                    "System32：撤销还原出错：cannot delete from "
                                                    "C:\\Windows\\SysWOW64\\"}));
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);

    // Nothing went wrong: the plain completion message.
    view.messages.clear();
    services.outcomes = {{kD7Undo, UndoOutcome::Done}, {kXeUndo, UndoOutcome::Done}};
    form.UndoLastRestore();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"执行任务完成！"}));
}

} // namespace
} // namespace bk
