// The command line's commands: tick the named installations and run the window's logic on them,
// or list, verify and compare backups.
#include "app/command_runner.h"

#include "app/backup_check.h"
#include "app/backup_store.h"
#include "app/console_view.h"
#include "app/frm_main.h"
#include "app/restore_preview.h"
#include "app/shell_texts.h"
#include "platform/code_page.h"
#include "platform/file_system.h"

#include <algorithm>
#include <exception>

namespace bk {

namespace {

// Runs one command-line command with no window. Runner::Run creates the form under a console view
// and stops when nothing is found. It then lists, or selects the named installations, takes the
// backup lock, and either ticks the entries and calls the form's own handler or runs verify and
// diff itself. The order matters: the view is queried only after FormCreate, the lock is taken
// only after the selection holds, and commands that touch backups run only under the lock. The
// exit code comes from the counters Runner keeps, the form's last report, the view's errors and
// the logged failed steps.
const char kSystemFolderTitle[] = "系统文件夹";

class Runner {
public:
    Runner(const CliRequest& request, CommandLineContext& context)
        : request_(request), context_(context), view_(context.print),
          form_(view_, context.services) {}

    int Run() {
        if (request_.command == CliCommand::Help) {
            return PrintUsage(request_, context_.print);
        }
        form_.FormCreate();
        // If the form's startup ended the console view, no command runs.
        if (view_.Terminated()) {
            return kExitNothing;
        }
        if (view_.VersionEntryCount() == 0) {
            Print(texts::kNoDelphiFound);
            // A list that finds no installation is still a full answer, so it exits 0; every other
            // command had nothing to act on.
            return request_.command == CliCommand::List ? kExitDone : kExitNothing;
        }
        if (request_.command == CliCommand::List) {
            return List();
        }
        if (!SelectNamed()) {
            return kExitNothing;
        }
        // Selection comes before the lock, so an unknown name fails at once instead of waiting up
        // to the lock's timeout.
        if (!context_.lockBackup()) {
            Print(texts::kAnotherBokarinBusy);
            return kExitNothing;
        }
        switch (request_.command) {
        case CliCommand::Backup:
            return RunFormCommand(&TfrmMain::BtnBackupClick);
        case CliCommand::Restore:
            return KeepOnly(HasBackup, "没有备份：") ? RunFormCommand(&TfrmMain::BtnRevertClick)
                                                     : kExitNothing;
        case CliCommand::Undo:
            return KeepOnly(HasUndoSet, "没有可撤销的还原：")
                       ? RunFormCommand(&TfrmMain::UndoLastRestore)
                       : kExitNothing;
        case CliCommand::Verify:
            return KeepOnly(HasBackup, "没有备份：") ? Verify() : kExitNothing;
        case CliCommand::Diff:
            return KeepOnly(HasBackup, "没有备份：") ? Diff() : kExitNothing;
        // Help and List returned earlier, so any other command reaching here is wrong usage.
        default:
            return kExitUsage;
        }
    }

private:
    static bool HasUndoSet(const TDelphiItem& item) {
        // An undo set is an "Undo" folder inside the installation's backup folder; only its
        // existence is tested.
        return DirectoryExists(BackupFolderPath(item.Version()) + "Undo\\");
    }

    void Print(const std::string& line) { context_.print(line); }

    int List() {
        context_.services.CommandStarting("list");
        for (int i = 0; i < view_.VersionEntryCount(); ++i) {
            const TDelphiItem* item = form_.FindDelphiItem(view_.VersionEntryText(i));
            if (item == nullptr) {
                continue;
            }
            const std::vector<std::string> lines = DescribeInstallation(*item);
            for (const std::string& line : lines) {
                Print(line);
            }
            context_.services.InstallationStarting(item);
            // The outcome logged for each installation is "完成，" plus its last description line
            // with the first two bytes dropped.
            context_.services.Record(item->BplPath(), true, "完成，" + lines.back().substr(2));
        }
        return kExitDone;
    }

    // The named installations, or all when none is named; an unknown name stops everything.
    bool SelectNamed() {
        for (int i = 0; i < view_.VersionEntryCount(); ++i) {
            // With no names given, every entry of the view is selected, in the view's order.
            if (request_.names.empty()) {
                selected_.push_back(form_.FindDelphiItem(view_.VersionEntryText(i)));
            }
        }
        for (const std::string& name : request_.names) {
            TDelphiItem* item = form_.FindDelphiItem(name);
            if (item == nullptr) {
                Print("未找到Delphi版本：" + AnsiToUtf8(name));
                return false;
            }
            // A name given twice, or two names finding one installation, selects it once, so the
            // command never runs on it twice.
            if (std::find(selected_.begin(), selected_.end(), item) == selected_.end()) {
                selected_.push_back(item);
            }
        }
        return true;
    }

    // Drops the selected installations that fail the test; false when none is left. An
    // installation named on the command line is reported and makes the run a partial one; when
    // none was named, the command is simply about those that pass.
    bool KeepOnly(bool (*test)(const TDelphiItem&), const std::string& missingText) {
        std::vector<TDelphiItem*> kept;
        for (TDelphiItem* item : selected_) {
            if (test(*item)) {
                kept.push_back(item);
            } else if (!request_.names.empty()) {
                Print(missingText + AnsiToUtf8(item->DelphiName()));
                ++missing_;
            }
        }
        // With no names, installations that fail the test are neither printed nor counted; one
        // line is printed only when none is left.
        if (kept.empty() && request_.names.empty()) {
            Print(missingText + "所有检测到的Delphi版本");
        }
        selected_ = kept;
        return !selected_.empty();
    }

    // The window's report says whether its command left files out or failed a step; the
    // command line's own checks, the error boxes and the logged steps say the rest.
    int Outcome(bool anythingDone) const {
        if (!anythingDone) {
            return kExitNothing;
        }
        // Any single cause makes the run partial: for example, one verify check that fails makes
        // failures_ 1 and the exit code kExitPartly (1).
        const bool partly = !form_.LastReport().Complete() || failures_ + missing_ > 0 ||
                            view_.Errors() > 0 || context_.services.FailedSteps() > 0;
        return partly ? kExitPartly : kExitDone;
    }

    // The window's own command on the selected installations.
    int RunFormCommand(void (TfrmMain::*command)()) {
        // Ticking the selected names in the console view is how the window's handler learns which
        // installations to act on.
        for (const TDelphiItem* item : selected_) {
            view_.Tick(item->DelphiName());
        }
        // The counts are reset so that Steps and FailedSteps cover this command only.
        context_.services.ResetCounts();
        try {
            (form_.*command)();
        } catch (const std::exception& error) {
            view_.ShowErrorText(error.what());
            // A command that throws before its first logged step did nothing (exit 2); after one,
            // it counts as done, though partly.
            return Outcome(context_.services.Steps() > 0);
        }
        return Outcome(true);
    }

    void Report(const FileCheck& check) {
        Print(std::string(check.ok ? "  正常 " : "  错误 ") + AnsiToUtf8(check.path) + "：" +
              check.finding);
        // Each check goes to the log as well as the output; every failed check counts toward a
        // partial exit.
        context_.services.Record(check.path, check.ok, check.finding);
        if (!check.ok) {
            ++failures_;
        }
    }

    int Verify() {
        context_.services.CommandStarting("verify");
        for (const TDelphiItem* item : selected_) {
            context_.services.InstallationStarting(item);
            Print(AnsiToUtf8(item->DelphiName()) + "：");
            for (const FileCheck& check : VerifyBackup(*item)) {
                Report(check);
            }
        }
        // A null installation marks the system folder's steps that follow in the log.
        context_.services.InstallationStarting(nullptr);
        const std::vector<FileCheck> system = VerifySystemBackup();
        if (!system.empty()) {
            Print(std::string(kSystemFolderTitle) + "：");
            for (const FileCheck& check : system) {
                Report(check);
            }
        }
        return Outcome(true);
    }

    int Diff() {
        context_.services.CommandStarting("diff");
        // Diff previews only the first selected installation; KeepOnly returned true, so at least
        // one is there.
        const TDelphiItem& item = *selected_.front();
        context_.services.InstallationStarting(&item);
        std::vector<std::string> changes;
        std::vector<std::string> systemChanges;
        try {
            // Both previews run before anything is printed, so a failure in either prints just the
            // error, logs it against the backup folder and exits 2.
            changes = PreviewRestore(item);
            systemChanges = PreviewSystemRestore(context_.services.ThirtyTwoBitView(
                context_.services.ExpandEnvPath(texts::kSystemFolder)));
        } catch (const std::exception& error) {
            Print("错误：" + AnsiToUtf8(error.what()));
            context_.services.Record(BackupFolderPath(item.Version()), false,
                                     "失败：" + AnsiToUtf8(error.what()));
            return kExitNothing;
        }
        // An empty preview is stated on the title line itself; otherwise each change follows,
        // indented by two blanks.
        Print(AnsiToUtf8(item.DelphiName()) + "：" +
              (changes.empty() ? "还原不会更改任何内容" : ""));
        for (const std::string& line : changes) {
            Print("  " + line);
        }
        Print(std::string(kSystemFolderTitle) + "：" +
              (systemChanges.empty() ? "还原不会更改任何内容" : ""));
        for (const std::string& line : systemChanges) {
            Print("  " + line);
        }
        context_.services.Record(BackupFolderPath(item.Version()), true,
                                 "完成，" + std::to_string(changes.size() + systemChanges.size()) +
                                     " 项更改");
        return kExitDone;
    }

    const CliRequest& request_;
    CommandLineContext& context_;
    ConsoleView view_;
    TfrmMain form_;
    std::vector<TDelphiItem*> selected_;
    int failures_ = 0;
    int missing_ = 0;
};

} // namespace

int PrintUsage(const CliRequest& request, const std::function<void(const std::string&)>& print) {
    if (!request.error.empty()) {
        print(request.error);
    }
    for (const std::string& line : UsageLines()) {
        print(line);
    }
    // Usage asked for on purpose exits 0; usage printed because of a parse error exits 64.
    return request.error.empty() ? kExitDone : kExitUsage;
}

int RunCommandLine(const CliRequest& request, CommandLineContext& context) {
    // Each call builds a fresh Runner, so its selection and counters never carry over from another
    // command.
    Runner runner(request, context);
    return runner.Run();
}

} // namespace bk
