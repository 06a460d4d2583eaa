// The command line's commands: pick the named installations, run the command on them, print
// what it reports.
#include "app/cli/command_runner.h"

#include "app/cli/json_writer.h"
#include "app/commands/texts.h"
#include "platform/code_page.h"

#include <algorithm>

namespace bk {

namespace {

// Prints what a command tells while it runs when there is nothing else to show it: the failed
// jobs.
class FailedJobsPrinted : public CommandProgress {
public:
    explicit FailedJobsPrinted(const std::function<void(const std::string&)>& print)
        : print_(print) {}
    // Without a progress line there is nowhere to show a percent, so only failures reach the
    // output.
    void Percent(int) override {}
    void JobFailed(const std::string& text) override { print_(Format(texts::kHintLine, text)); }

private:
    // A reference, not a copy: the function must outlive this printer. Runner binds it to
    // context_.print, which the context holds for the whole run.
    const std::function<void(const std::string&)>& print_;
};

// A JSON document tells nothing while the command runs.
class Silent : public CommandProgress {
public:
    void Percent(int) override {}
    void JobFailed(const std::string&) override {}
};

// Holds one run's state: the outcome that becomes the JSON document, the detected installations,
// the selection and the count of named installations dropped. Run fills these and never clears
// them, so each Runner serves one run.
class Runner {
public:
    Runner(const CliRequest& request, CommandLineContext& context)
        : request_(request), context_(context) {
        // Set at once so that a JSON document names the command even when Execute stops before any
        // report exists.
        outcome_.command = request.command;
    }

    int Run() {
        // Help returns before Execute, so no folder is prepared, no lock taken and no
        // installations detected.
        if (request_.command == CliCommand::Help) {
            return PrintUsage(request_, context_.program, context_.print);
        }
        // Lines given through Say were already printed as text. What follows adds either the whole
        // JSON document or, as text, the report, which exists only when Finish ran.
        outcome_.exitCode = Execute();
        if (request_.json) {
            context_.print(JsonDocument(outcome_));
        } else if (outcome_.report) {
            PrintReport(*outcome_.report);
        }
        return outcome_.exitCode;
    }

private:
    bk::Commands& Commands() { return context_.commands; }

    // A line besides the report: printed at once as text, kept for the JSON document.
    void Say(const std::string& line) {
        outcome_.messages.push_back(line);
        if (!request_.json) {
            context_.print(line);
        }
    }

    // The checks run in a fixed order, and each can end the run with exit 2: prepare the folder,
    // refuse while an IDE window is open, detect, select, lock. List returns before the lock is
    // taken. Selection comes before the lock, so a wrong name fails at once instead of after
    // waiting up to lockWaitMs.
    int Execute() {
        // Recorded before any check, so a document names the folder even when preparing it fails.
        outcome_.backupFolder = Commands().Folder().Root();
        if (context_.prepareBackupFolder) {
            const std::string problem = context_.prepareBackupFolder();
            if (!problem.empty()) {
                Say(problem);
                return kExitNothing;
            }
        }
        // As the window does, but with no one to press Retry.
        if (!context_.machine.DebuggerPresent() &&
            context_.machine.WindowClassExists(kIdeWindowClass)) {
            Say(Format(texts::kAskLine, Text(texts::kCloseDelphiFirst)));
            return kExitNothing;
        }
        context_.machine.DetectDelphiVersions(&installations_);
        if (installations_.Count() == 0) {
            Say(Text(texts::kNoDelphiFound));
            // An empty listing is still a finished listing (exit 0). Any other command has nothing
            // to work on (exit 2).
            return request_.command == CliCommand::List ? kExitDone : kExitNothing;
        }
        if (request_.command == CliCommand::List) {
            return Finish(Commands().List(All()));
        }
        if (!SelectNamed()) {
            return kExitNothing;
        }
        if (!context_.lock.Take(Commands().Folder(), context_.lockWaitMs)) {
            Say(Text(texts::kAnotherBokarinBusy));
            return kExitNothing;
        }
        // One test shared by Restore, Verify and Diff.
        auto hasBackup = [this](const TDelphiItem& item) { return Commands().IsBackedUp(item); };
        switch (request_.command) {
        case CliCommand::Backup:
            return Finish(Commands().Backup(Selected(), Progress()));
        case CliCommand::Restore:
            if (!KeepOnly(hasBackup, texts::kNoBackupOf)) {
                return kExitNothing;
            }
            // Asked after filtering and before Restore, so it is only asked when something is left
            // to restore.
            AskSystemFolderRights();
            return Finish(Commands().Restore(Selected(), Progress()));
        case CliCommand::Undo:
            if (!KeepOnly([this](const TDelphiItem& item) { return Commands().HasUndoSet(item); },
                          texts::kNothingToUndoOf)) {
                return kExitNothing;
            }
            AskSystemFolderRights();
            return Undo();
        case CliCommand::Verify:
            return KeepOnly(hasBackup, texts::kNoBackupOf) ? Finish(Commands().Verify(Selected()))
                                                           : kExitNothing;
        case CliCommand::Diff:
            // Only the first selected installation is compared. KeepOnly returning true guarantees
            // selected_ is not empty, so front() is valid.
            return KeepOnly(hasBackup, texts::kNoBackupOf)
                       ? Finish(Commands().Diff(*selected_.front()))
                       : kExitNothing;
        // Commands not handled above, such as Window, are wrong usage: exit 64.
        default:
            return kExitUsage;
        }
    }

    // A JSON document must be the only output, so it gets no progress. Text output uses the
    // context's printer if there is one, else prints only failed jobs.
    CommandProgress& Progress() {
        if (request_.json) {
            return silent_;
        }
        return context_.progress != nullptr ? *context_.progress : failedJobs_;
    }

    void AskSystemFolderRights() {
        // Without the callback nothing is set on Commands.
        if (context_.systemFolderWritable) {
            Commands().SetSystemFolderWritable(context_.systemFolderWritable());
        }
    }

    // Pointers into installations_, valid only while this Runner lives.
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
        // No names means every detected installation, in detection order.
        if (request_.names.empty()) {
            for (int i = 0; i < installations_.Count(); ++i) {
                selected_.push_back(installations_.Items(i));
            }
        }
        for (const std::string& name : request_.names) {
            const TDelphiItem* item = installations_.FindByName(name);
            if (item == nullptr) {
                // The name is converted from ANSI to UTF-8 because Say and the JSON document take
                // UTF-8.
                Say(Format(texts::kNoSuchInstallation, AnsiToUtf8(name)));
                return false;
            }
            // Names resolving to the same item are kept once. For example, names "A" and "A"
            // select A once.
            if (std::find(selected_.begin(), selected_.end(), item) == selected_.end()) {
                selected_.push_back(item);
            }
        }
        return true;
    }

    // Drops the selected installations that fail the test; false when none is left. An
    // installation named on the command line is reported and makes the run a partial one; when
    // none was named, the command is simply about those that pass.
    template <class Test> bool KeepOnly(Test test, const TText& missingText) {
        // Example: names X and Y are given, and only X has a backup. One message is printed for Y,
        // missing_ becomes 1 and selected_ becomes {X}. KeepOnly returns true, and Finish later
        // gives exit 1. With no names and none passing, one message about all installations is
        // printed and false is returned (exit 2).
        std::vector<const TDelphiItem*> kept;
        for (const TDelphiItem* item : selected_) {
            if (test(*item)) {
                kept.push_back(item);
            } else if (!request_.names.empty()) {
                Say(Format(missingText, AnsiToUtf8(item->DelphiName())));
                ++missing_;
            }
        }
        if (kept.empty() && request_.names.empty()) {
            Say(Format(missingText, Text(texts::kAllInstallations)));
        }
        selected_ = kept;
        return !selected_.empty();
    }

    // What changed since the last restore is only thrown away when asked for with /force.
    int Undo() {
        const UndoPlan plan = Commands().PlanUndo(Selected());
        // Either kind of finding stops an undo without /force. Every reason is printed, and the
        // exit is 2.
        if ((!plan.changedSince.empty() || !plan.laterWork.empty()) && !request_.force) {
            if (!plan.changedSince.empty()) {
                std::string names;
                for (const std::string& name : plan.changedSince) {
                    // The separator goes before every name but the first. For example, A and B
                    // give "A", the join text, then "B".
                    names.append(names.empty() ? "" : Text(texts::kListJoin))
                        .append(AnsiToUtf8(name));
                }
                Say(Format(texts::kUndoChangedSince, plan.made, names));
            }
            if (!plan.laterWork.empty()) {
                Say(Format(texts::kUndoLaterWork, plan.made));
                for (const std::string& line : plan.laterWork) {
                    Say("  " + line);
                }
            }
            Say(Text(texts::kUndoNeedsForce));
            return kExitNothing;
        }
        return Finish(Commands().Undo(Selected(), Progress()));
    }

    // Keeps the report for printing, and makes the exit code of it.
    int Finish(CommandReport report) {
        // Nothing done, or stopped before any step, counts as nothing even when missing_ is above
        // zero: the nothing check comes first.
        const bool nothing =
            report.NothingDone() || (!report.StoppedBy().empty() && report.Steps() == 0);
        // Partly means incomplete, some steps failed, or a named installation was dropped by
        // KeepOnly.
        const bool partly = !report.Complete() || report.FailedSteps() > 0 || missing_ > 0;
        // Moved only after both flags were read from it.
        outcome_.report = std::move(report);
        if (nothing) {
            return kExitNothing;
        }
        return partly ? kExitPartly : kExitDone;
    }

    // A listing command prints what it found; a command that changes something its closing
    // message, then the error that stopped it.
    void PrintReport(const CommandReport& report) {
        const CliCommand command = request_.command;
        // Listing commands print their found lines. Commands that change something print their
        // closing text, then the stopping error if any.
        if (command == CliCommand::List || command == CliCommand::Verify ||
            command == CliCommand::Diff) {
            for (const std::string& line : report.Lines()) {
                context_.print(line);
            }
            return;
        }
        context_.print(Format(texts::kHintLine, report.ClosingText()));
        if (!report.StoppedBy().empty()) {
            context_.print(Format(texts::kErrorLine, AnsiToUtf8(report.StoppedBy())));
        }
    }

    const CliRequest& request_;
    CommandLineContext& context_;
    CliOutcome outcome_;
    TDelphiList installations_;
    std::vector<const TDelphiItem*> selected_;
    int missing_ = 0;
    FailedJobsPrinted failedJobs_{context_.print};
    Silent silent_;
};

// Stable English keys for the JSON document. A value outside the listed cases gives an empty text.
const char* SkipCauseKey(TJobSkipCause cause) {
    switch (cause) {
    case TJobSkipCause::Unreadable:
        return "unreadable";
    case TJobSkipCause::NotReplaced:
        return "notReplaced";
    case TJobSkipCause::Encrypted:
        return "encrypted";
    case TJobSkipCause::Damaged:
        return "damaged";
    case TJobSkipCause::ForeignName:
        return "foreignName";
    }
    return "";
}

const char* StepSkipCauseKey(StepSkipCause cause) {
    switch (cause) {
    case StepSkipCause::NoRights:
        return "noRights";
    }
    return "";
}

void WriteInstallations(JsonWriter& json, const CommandReport& report) {
    json.Key("installations").BeginArray();
    for (const InstallationFacts& facts : report.Installations()) {
        json.BeginObject()
            .Member("name", AnsiToUtf8(facts.name))
            .Member("version", AnsiToUtf8(facts.version))
            .Member("root", AnsiToUtf8(facts.root))
            .Member("packageFolder", AnsiToUtf8(facts.packageFolder))
            .Member("packageFiles", facts.packageFiles)
            .Member("missingPackages", facts.missingPackages)
            .Member("missingRuntimePackages", facts.missingRuntimePackages)
            .Key("backup")
            .BeginObject()
            .Member("exists", facts.backupExists);
        // The time is written only when a backup exists, so the key is absent otherwise.
        if (facts.backupExists) {
            json.Member("time", facts.backupTime);
        }
        json.EndObject().EndObject();
    }
    json.EndArray();
}

void WriteCheckedFiles(JsonWriter& json, const CommandReport& report) {
    json.Key("files").BeginArray();
    for (const CheckedFile& file : report.CheckedFiles()) {
        json.BeginObject()
            .Member("installation", AnsiToUtf8(file.owner))
            .Member("path", AnsiToUtf8(file.path))
            .Member("ok", file.ok)
            .Member("finding", file.finding)
            .EndObject();
    }
    json.EndArray();
}

// What a restore would change, and what it would leave missing.
void WriteChanges(JsonWriter& json, const CommandReport& report) {
    // Changes and findings share one shape, differing only in the array key and the member name.
    const auto write = [&](const char* key, const char* member,
                           const std::vector<PreviewedChange>& entries) {
        json.Key(key).BeginArray();
        for (const PreviewedChange& entry : entries) {
            json.BeginObject()
                .Member("installation", AnsiToUtf8(entry.owner))
                .Member(member, entry.text)
                .EndObject();
        }
        json.EndArray();
    };
    write("changes", "change", report.Changes());
    write("findings", "finding", report.Findings());
}

// What a command that walks installations reports besides: whether all was done, what failed,
// what was left out and why, what to know besides, and the error that stopped it.
void WriteCompletion(JsonWriter& json, const CommandReport& report, bool ran) {
    // ran is false when the command stopped before reporting, so complete is then false whatever
    // the default report holds.
    json.Member("complete", ran && report.Complete());
    json.Member("failures", report.Failures());
    json.Key("skipped").BeginArray();
    // File skips and step skips share the one skipped array, each as a path and a cause key.
    for (const TJobSkip& file : report.Skipped()) {
        json.BeginObject()
            .Member("path", AnsiToUtf8(file.file))
            .Member("cause", SkipCauseKey(file.cause))
            .EndObject();
    }
    for (const SkippedStep& step : report.SkippedSteps()) {
        json.BeginObject()
            .Member("path", AnsiToUtf8(step.path))
            .Member("cause", StepSkipCauseKey(step.cause))
            .EndObject();
    }
    json.EndArray();
    json.Member("notices", report.Notices());
    json.Member("information", report.Information());
    // The key is absent when nothing stopped the command.
    if (!report.StoppedBy().empty()) {
        json.Member("stoppedBy", AnsiToUtf8(report.StoppedBy()));
    }
}

} // namespace

std::string JsonDocument(const CliOutcome& outcome) {
    // A command that did not get as far as running gives its keys all the same, empty.
    const CommandReport none;
    // When there is no report, a default CommandReport supplies the empty values.
    const bool ran = outcome.report.has_value();
    const CommandReport& report = ran ? *outcome.report : none;
    JsonWriter json;
    json.BeginObject()
        .Member("command", CommandName(outcome.command))
        .Member("exitCode", outcome.exitCode);
    // Omitted when empty, as for help and wrong usage.
    if (!outcome.backupFolder.empty()) {
        json.Member("backupFolder", AnsiToUtf8(outcome.backupFolder));
    }
    json.Member("messages", outcome.messages);
    // Each command writes its own keys. Diff gets no completion keys, and List only the
    // installations.
    switch (outcome.command) {
    case CliCommand::List:
        WriteInstallations(json, report);
        break;
    case CliCommand::Verify:
        WriteCheckedFiles(json, report);
        WriteCompletion(json, report, ran);
        break;
    case CliCommand::Diff:
        WriteChanges(json, report);
        break;
    case CliCommand::Backup:
    case CliCommand::Restore:
    case CliCommand::Undo:
        WriteCompletion(json, report, ran);
        break;
    case CliCommand::Help:
    case CliCommand::Window:
        if (!outcome.error.empty()) {
            json.Member("error", outcome.error);
        }
        json.Member("usage", outcome.usage);
        break;
    }
    return json.EndObject().Text();
}

int PrintUsage(const CliRequest& request, CliProgram program,
               const std::function<void(const std::string&)>& print) {
    // 0 for plain help, 64 when the parser recorded an error.
    const int exitCode = request.error.empty() ? kExitDone : kExitUsage;
    if (request.json) {
        CliOutcome outcome;
        outcome.exitCode = exitCode;
        outcome.error = request.error;
        outcome.usage = UsageLines(program);
        print(JsonDocument(outcome));
        return exitCode;
    }
    // As text: the error line first, then the usage lines.
    if (!request.error.empty()) {
        print(request.error);
    }
    for (const std::string& line : UsageLines(program)) {
        print(line);
    }
    return exitCode;
}

int RunCommandLine(const CliRequest& request, CommandLineContext& context) {
    Runner runner(request, context);
    return runner.Run();
}

} // namespace bk
