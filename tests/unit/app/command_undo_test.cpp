// The undo set around the restore command, and the undo command of the system menu.
#include "app/frm_main.h"
#include "fake_shell.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::Log;

// The fake system with the undo hooks logged in the same sequence as everything else.
class UndoServices : public test::FakeServices {
public:
    using FakeServices::FakeServices;
    // The outcome is keyed by installation name, or "system" for the folder. A missing key falls
    // back to the default that each hook passes to Outcome.
    std::map<std::string, UndoOutcome> outcomes; // by installation name; "system" for the folder
    // When set, SaveUndoSet throws before logging anything.
    bool failSave = false;

    // Each hook logs through Call, so undo steps interleave with the restore's own calls in one
    // sequence.
    void SaveUndoSet(const TDelphiItem& item, const std::string& archive) override {
        if (failSave) {
            throw std::runtime_error("Cannot save the undo set");
        }
        Call("SaveUndoSet " + item.DelphiName() + " " + archive);
    }
    void SaveSystemUndoSet(const std::string& archive, const std::string& folder) override {
        Call("SaveSystemUndoSet " + archive + " " + folder);
    }
    UndoOutcome UndoRestore(const TDelphiItem& item, std::string& problem) override {
        Call("UndoRestore " + item.DelphiName());
        return Outcome(item.DelphiName(), UndoOutcome::Done, problem);
    }
    UndoOutcome UndoSystemRestore(const std::string& folder, std::string& problem) override {
        Call("UndoSystemRestore " + folder);
        // The system folder defaults to NothingSaved, while installations default to Done.
        return Outcome("system", UndoOutcome::NothingSaved, problem);
    }

private:
    // A Failed outcome fills `problem` with text naming the owner, e.g. "cannot delete Delphi
    // 7.bpl", which the closing message quotes after its step label.
    UndoOutcome Outcome(const std::string& owner, UndoOutcome otherwise, std::string& problem) {
        const UndoOutcome outcome = outcomes.count(owner) ? outcomes[owner] : otherwise;
        if (outcome == UndoOutcome::Failed) {
            problem = "cannot delete " + owner + ".bpl";
        }
        return outcome;
    }
};

// No stored root is set here, so ReadRootPath yields an empty old root. That is why the expected
// ReplaceRootPath line has two blanks before the new root.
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
    TfrmMain form;
};

// SaveUndoSet comes before ReadRootPath, so the way back exists before anything changes. The
// system undo set is saved just before the system archive is extracted.
TEST_F(UndoAroundRestore, TheUndoSetIsSavedBeforeTheRestoreChangesAnything) {
    view.Tick(0);
    form.BtnRevertClick();
    EXPECT_EQ(log,
              (Log{
                  "buttons off",
                  "SaveUndoSet Delphi 7 C:\\Tool\\Backup\\7\\Bpl.dat",
                  "ReadRootPath 7",
                  "ReplaceRootPath C:\\Tool\\Backup\\7\\KnownPackages.reg  C:\\D7\\",
                  "StartProcess Regedit.exe /s \"C:\\Temp\\BKR1.reg\"",
                  "StartProcess Regedit.exe /s \"C:\\Tool\\Backup\\7\\SearchPath.reg\"",
                  "extract C:\\Tool\\Backup\\7\\Bpl.dat",
                  "SaveSystemUndoSet C:\\Tool\\Backup\\System32Bpl.dat C:\\Windows\\SysWOW64\\",
                  "extract C:\\Tool\\Backup\\System32Bpl.dat",
                  "message 执行任务完成！",
                  "buttons on",
              }));
}

// The save failure escapes BtnRevertClick, yet the form first shows the aborted-run message and
// re-enables the buttons. No job and no registry import ran.
TEST_F(UndoAroundRestore, NoRestoreGoesAheadWithoutAWayBack) {
    services.failSave = true;
    view.Tick(0);
    EXPECT_THROW(form.BtnRevertClick(), std::runtime_error);
    EXPECT_TRUE(services.jobs.empty());
    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("StartProcess"), std::string::npos) << entry;
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"执行任务未全部完成！\n\n以下步骤失败：\n"
                                                    "执行中出现错误，任务已中止，其余步骤未执行"}));
    EXPECT_TRUE(view.buttonsEnabled);
}

// The first call has nothing ticked and only prompts. In the second, installations are undone in
// list order and then the system folder. The XE installation's NothingSaved is reported as a
// failed step, but the system folder's default NothingSaved is not.
TEST_F(UndoAroundRestore, UndoWalksTheTickedInstallationsThenTheSystemFolder) {
    form.UndoLastRestore();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"请选择一个Delphi版本！"}));

    view.messages.clear();
    log.clear();
    services.outcomes = {{"Delphi XE", UndoOutcome::NothingSaved}};
    view.Tick(0);
    view.Tick(1);
    form.UndoLastRestore();
    EXPECT_EQ(log,
              (Log{
                  "buttons off",
                  "UndoRestore Delphi 7",
                  "UndoRestore Delphi XE",
                  "UndoSystemRestore C:\\Windows\\SysWOW64\\",
                  "message 执行任务未全部完成！\n\n以下步骤失败：\nDelphi XE：没有可撤销的还原",
                  "buttons on",
              }));

    view.messages.clear();
    // Both Failed outcomes are listed with their problem texts, the folder under the label
    // System32, and the message carries the error icon.
    services.outcomes = {{"Delphi 7", UndoOutcome::Failed}, {"system", UndoOutcome::Failed}};
    form.UndoLastRestore();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"执行任务未全部完成！\n\n以下步骤失败：\n"
                                        "Delphi 7：撤销还原出错：cannot delete Delphi 7.bpl\n"
                                        "System32：撤销还原出错：cannot delete system.bpl"}));
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);

    // Nothing went wrong: the plain completion message.
    view.messages.clear();
    // With installations at Done and the folder at NothingSaved, the plain completion message is
    // shown.
    services.outcomes.clear();
    form.UndoLastRestore();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"执行任务完成！"}));
}

} // namespace
} // namespace bk
