// The command line's commands: pick the named installations, run the command on them, print
// what it reports.
#include "app/cli/command_runner.h"

#include "app/commands/texts.h"
#include "platform/code_page.h"

#include <algorithm>

namespace bk {

namespace {

// Prints what a command tells while it runs: the failed jobs; the command line has no gauge.
class PrintedProgress : public CommandProgress {
public:
    explicit PrintedProgress(const std::function<void(const std::string&)>& print)
        : print_(print) {}
    void Percent(int) override {}
    void JobFailed(const std::string& text) override {
        print_(std::string(texts::kHintTitle) + "：" + text);
    }

private:
    const std::function<void(const std::string&)>& print_;
};

class Runner {
public:
    Runner(const CliRequest& request, CommandLineContext& context)
        : request_(request), context_(context) {}

    int Run() {
        if (request_.command == CliCommand::Help) {
            return PrintUsage(request_, context_.print);
        }
        // As the window does, but with no one to press Retry.
        if (!context_.machine.DebuggerPresent() &&
            context_.machine.WindowClassExists(kIdeWindowClass)) {
            Print(std::string(texts::kAskTitle) + "：" + texts::kCloseDelphiFirst);
            return kExitNothing;
        }
        context_.machine.DetectDelphiVersions(&installations_);
        if (installations_.Count() == 0) {
            Print(texts::kNoDelphiFound);
            return request_.command == CliCommand::List ? kExitDone : kExitNothing;
        }
        if (request_.command == CliCommand::List) {
            return PrintLines(Commands().List(All()));
        }
        if (!SelectNamed()) {
            return kExitNothing;
        }
        if (!context_.lockBackup()) {
            Print(texts::kAnotherBokarinBusy);
            return kExitNothing;
        }
        auto hasBackup = [this](const TDelphiItem& item) { return Commands().HasBackup(item); };
        PrintedProgress progress(context_.print);
        switch (request_.command) {
        case CliCommand::Backup:
            return PrintOutcome(Commands().Backup(Selected(), progress));
        case CliCommand::Restore:
            return KeepOnly(hasBackup, "没有备份：")
                       ? PrintOutcome(Commands().Restore(Selected(), progress))
                       : kExitNothing;
        case CliCommand::Undo:
            return KeepOnly([this](const TDelphiItem& item) { return Commands().HasUndoSet(item); },
                            "没有可撤销的还原：")
                       ? Undo(progress)
                       : kExitNothing;
        case CliCommand::Verify:
            return KeepOnly(hasBackup, "没有备份：") ? PrintLines(Commands().Verify(Selected()))
                                                     : kExitNothing;
        case CliCommand::Diff:
            return KeepOnly(hasBackup, "没有备份：")
                       ? PrintLines(Commands().Diff(*selected_.front()))
                       : kExitNothing;
        default:
            return kExitUsage;
        }
    }

private:
    bk::Commands& Commands() { return context_.commands; }
    void Print(const std::string& line) { context_.print(line); }

    ListedSelection All() const {
        std::vector<const TDelphiItem*> items;
        for (int i = 0; i < installations_.Count(); ++i) {
            items.push_back(installations_.Items(i));
        }
        return ListedSelection(items);
    }
    ListedSelection Selected() const { return ListedSelection(selected_); }

    // The named installations, or all when none is named; an unknown name stops everything.
    bool SelectNamed() {
        if (request_.names.empty()) {
            for (int i = 0; i < installations_.Count(); ++i) {
                selected_.push_back(installations_.Items(i));
            }
        }
        for (const std::string& name : request_.names) {
            const TDelphiItem* item = installations_.FindByName(name);
            if (item == nullptr) {
                Print("未找到Delphi版本：" + AnsiToUtf8(name));
                return false;
            }
            if (std::find(selected_.begin(), selected_.end(), item) == selected_.end()) {
                selected_.push_back(item);
            }
        }
        return true;
    }

    // Drops the selected installations that fail the test; false when none is left. An
    // installation named on the command line is reported and makes the run a partial one; when
    // none was named, the command is simply about those that pass.
    template <class Test> bool KeepOnly(Test test, const std::string& missingText) {
        std::vector<const TDelphiItem*> kept;
        for (const TDelphiItem* item : selected_) {
            if (test(*item)) {
                kept.push_back(item);
            } else if (!request_.names.empty()) {
                Print(missingText + AnsiToUtf8(item->DelphiName()));
                ++missing_;
            }
        }
        if (kept.empty() && request_.names.empty()) {
            Print(missingText + "所有检测到的Delphi版本");
        }
        selected_ = kept;
        return !selected_.empty();
    }

    // What changed since the last restore is only thrown away when asked for with /force.
    int Undo(CommandProgress& progress) {
        const UndoPlan plan = Commands().PlanUndo(Selected());
        if (!plan.changedSince.empty() && !request_.force) {
            std::string names;
            for (const std::string& name : plan.changedSince) {
                names.append(names.empty() ? "" : "、").append(AnsiToUtf8(name));
            }
            Print(texts::kUndoChangedSinceBefore + plan.made + texts::kUndoChangedSinceAfter +
                  names);
            Print(texts::kUndoNeedsForce);
            return kExitNothing;
        }
        return PrintOutcome(Commands().Undo(Selected(), progress));
    }

    int ExitCode(const CommandReport& report) const {
        if (report.NothingDone() || (!report.StoppedBy().empty() && report.Steps() == 0)) {
            return kExitNothing;
        }
        const bool partly = !report.Complete() || report.FailedSteps() > 0 || missing_ > 0;
        return partly ? kExitPartly : kExitDone;
    }

    // A command that changes something: its closing message, then the error that stopped it.
    int PrintOutcome(const CommandReport& report) {
        Print(std::string(texts::kHintTitle) + "：" + report.ClosingText());
        if (!report.StoppedBy().empty()) {
            Print("错误：" + AnsiToUtf8(report.StoppedBy()));
        }
        return ExitCode(report);
    }

    // A command that lists what it found.
    int PrintLines(const CommandReport& report) {
        for (const std::string& line : report.Lines()) {
            Print(line);
        }
        return ExitCode(report);
    }

    const CliRequest& request_;
    CommandLineContext& context_;
    TDelphiList installations_;
    std::vector<const TDelphiItem*> selected_;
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
    return request.error.empty() ? kExitDone : kExitUsage;
}

int RunCommandLine(const CliRequest& request, CommandLineContext& context) {
    Runner runner(request, context);
    return runner.Run();
}

} // namespace bk
