// The main window's logic: the start-up check, the version list, and the window's commands, which
// hand the ticked installations to the command layer and show what it reports.
#pragma once

#include "app/commands/command_report.h"
#include "app/commands/command_seams.h"
#include "app/commands/commands.h"
#include "app/window/main_view.h"

#include <memory>
#include <string>

namespace bk {

class TfrmMain {
public:
    // lock keeps another Bokarin off the backup folder while one of the window's commands runs.
    TfrmMain(MainView& view, Machine& machine, Commands& commands, BackupLock& lock);
    ~TfrmMain();
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // Refuses to go on while an IDE window is open (unless debugged), then lists the versions.
    void FormCreate();
    void FormDestroy();
    void LoadVersionList();

    bool HasCheckedVersion() const;
    // The record whose shown name equals name, ASCII letters compared case-insensitively.
    TDelphiItem* FindDelphiItem(const std::string& name) const;

    // The buttons and the system menu's "撤销上次还原". Each takes the backup folder's lock
    // first (another Bokarin holding it is said, and nothing is done) and holds it to its end;
    // asks for a ticked version, disables the buttons while the command runs on the ticked
    // installations, and ends with the message its report makes (the plain completion text, or
    // what failed and which files were left out) and the buttons enabled again. An error that
    // stopped the command is shown with its own text after that.
    void BtnBackupClick();
    // The restore first shows what it would change and goes on only when the user confirms;
    // with nothing to change, or when the preview fails, it says so and restores nothing.
    void BtnRevertClick();
    void UndoLastRestore();

    // What the last command did.
    const CommandReport& LastReport() const { return report_; }

    bool ListCreated() const { return DelphiList != nullptr; }

private:
    class TickedSelection;
    class WindowProgress;

    // goAhead runs once the buttons are off and before the command; false ends the click with
    // the buttons on again and no closing message.
    template <class Command, class Check> void RunCommand(Command command, Check goAhead);
    template <class Command> void RunCommand(Command command) {
        RunCommand(command, [](const Selection&) { return true; });
    }
    bool ConfirmRestore(const Selection& selection);
    // Asks before an undo that would throw away what changed since the last restore, then undoes.
    void AskThenUndo();
    // Runs a click under the backup folder's lock, which it lets go at the click's end; while
    // another Bokarin holds it, says so and runs nothing.
    template <class Click> void WhileLocked(Click click);

    MainView& view_;
    Machine& machine_;
    Commands& commands_;
    BackupLock& lock_;
    // Absent until FormCreate gets past the IDE check; never rebuilt afterwards.
    std::unique_ptr<TDelphiList> DelphiList;
    CommandReport report_;
};

} // namespace bk
