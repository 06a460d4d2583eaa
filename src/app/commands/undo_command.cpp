// The undo: the sets of the last restore command put back, each only into the folders and keys
// that belong to its installation now.
#include "app/backup/package_files.h"
#include "app/commands/command_steps.h"
#include "app/commands/restore_run.h"
#include "app/commands/texts.h"
#include "catalogue/ide_macros.h"
#include "platform/code_page.h"
#include "platform/text.h"

namespace bk {

namespace {

std::string UndoOutcomeText(UndoOutcome outcome) {
    switch (outcome) {
    case UndoOutcome::Done:
        return Text(texts::kLogUndone);
    case UndoOutcome::NothingSaved:
        return Text(texts::kLogNothingToUndo);
    case UndoOutcome::Failed:
        break;
    }
    return "";
}

void NoteUndo(CommandRun& run, const std::string& owner, UndoOutcome outcome,
              const std::string& problem) {
    if (outcome == UndoOutcome::NothingSaved) {
        run.report.AddFailure(Format(texts::kNothingToUndo, ShownPath(owner)));
    } else if (outcome == UndoOutcome::Failed) {
        run.report.AddFailure(Format(texts::kUndoFailed, ShownPath(owner), problem));
    }
}

// The folder of the set's record that the set may not be put back into; empty when it may go
// back. The record lies in the backup folder, which anyone may write: the system folder's set
// goes back into the system folder as it is now, and nowhere else; an installation's into
// folders that pass the same checks as a restore's (a full path, no name left unexpanded, no
// drive root, share or folder inside Windows as Windows will use it). now: the installation (or
// the system folder) as it is now. One function for every folder a record names, so new kinds
// of folder rows are checked alike.
std::string FolderUndoMayNotWrite(const CommandSystem& system, const UndoRecord& record,
                                  const UndoTarget& now, bool systemFolder) {
    for (const UndoFolder& saved : record.target.folders) {
        const std::string& folder = saved.folder;
        if (folder.empty()) {
            continue;
        }
        if (systemFolder) {
            if (!SameTextAscii(system.packages.FolderAsUsed(folder),
                               system.packages.FolderAsUsed(now.FolderOf(*saved.row)))) {
                return folder;
            }
        } else if (HoldsUnexpandedMacro(folder) || !system.packages.IsFullPath(folder) ||
                   RiskOfFolderAsUsed(system, folder) != PackageFolderRisk::None) {
            return folder;
        }
    }
    return {};
}

// The keys the set's files may write are the installation's as they are now: its record lies in
// the backup folder, which anyone may write.
UndoRecord AsApplied(const UndoRecord& record, const UndoTarget& now) {
    UndoRecord applied = record;
    applied.target.knownPackagesKey = now.knownPackagesKey;
    applied.target.libraryKey = now.libraryKey;
    applied.target.versionKey = now.versionKey;
    applied.target.globalsKey = record.target.globalsKey.empty() ? "" : now.globalsKey;
    return applied;
}

// The user's later work an undo of the set would throw away, each line under owner's name; none
// where the set may not go back at all (its undo then refuses by itself).
void NoteLaterWork(const RestoreRun& run, const std::string& owner, const UndoRecord& record,
                   const UndoTarget& now, bool systemFolder, std::vector<std::string>& out) {
    if (!FolderUndoMayNotWrite(run.system, record, now, systemFolder).empty()) {
        return;
    }
    for (const std::string& line : run.system.undo.LaterWork(AsApplied(record, now))) {
        out.push_back(ShownPath(owner) + "：" + line);
    }
}

void UndoOne(RestoreRun& run, const std::string& owner, const UndoTarget& target,
             bool quietWhenNone) {
    const std::string& folder = target.undoSet.Folder();
    const std::optional<UndoRecord> record = LastRestoreSet(run, target);
    if (!record) {
        if (!quietWhenNone) {
            run.steps.Record(folder, true, UndoOutcomeText(UndoOutcome::NothingSaved));
            NoteUndo(run, owner, UndoOutcome::NothingSaved, "");
        }
        return;
    }
    const std::string refused = FolderUndoMayNotWrite(
        run.system, *record, target, folder == run.folder.SystemFolder().UndoSet().Folder());
    if (!refused.empty()) {
        run.steps.Record(folder, false, Format(texts::kLogUndoFolderRefused, AnsiToUtf8(refused)));
        run.report.AddFailure(
            Format(texts::kUndoFolderRefused, ShownPath(owner), ShownPath(refused)));
        return;
    }
    // Only into folders the check let through: a killed extraction's leftovers go first.
    for (const UndoFolder& saved : record->target.folders) {
        if (!saved.folder.empty()) {
            ClearLeftovers(run, saved.folder);
        }
    }
    const UndoRecord applied = AsApplied(*record, target);
    std::string problem;
    UndoSetJobs jobs(run, folder);
    const UndoOutcome outcome =
        run.steps.Logged(folder, [&] { return run.system.undo.Apply(applied, problem, jobs); });
    run.steps.Record(folder, outcome != UndoOutcome::Failed,
                     outcome == UndoOutcome::Failed ? Format(texts::kLogFailed, problem)
                                                    : UndoOutcomeText(outcome));
    if (outcome == UndoOutcome::Done) {
        ++run.undoSets;
    }
    NoteUndo(run, owner, outcome, problem);
}

void UndoInstallation(RestoreRun& run, const TDelphiItem& item) {
    if (!VersionFolderAccepted(run, item)) {
        return;
    }
    UndoTarget target = InstallationUndo(run.folder, item);
    target.globalsKey = item.GlobalsKey();
    UndoOne(run, item.DelphiName(), target, false);
}

void UndoSystemFolder(RestoreRun& run) {
    const std::string folder = run.system.packages.SystemPackageFolder();
    const UndoTarget target = SystemUndo(run.folder, folder);
    // Only a set the last restore left has a step to leave out.
    if (LastRestoreSet(run, target) && !SystemFolderWritable(run, folder)) {
        return;
    }
    // No set of the system folder: the last restore did not reach it.
    UndoOne(run, kSystemFolderOwner, target, true);
}

} // namespace

UndoPlan Commands::PlanUndo(const Selection& selection) const {
    UndoPlan plan;
    const RestoreRun run(*this, "undo");
    if (!run.previous) {
        return plan;
    }
    plan.made = run.previous->made;
    for (int i = 0; i < selection.Count(); ++i) {
        const TDelphiItem* item = selection.Selected(i);
        if (item == nullptr || !IsVersionFolderName(item->Version())) {
            continue;
        }
        UndoTarget target = InstallationUndo(folder_, *item);
        target.globalsKey = item->GlobalsKey();
        if (const auto record = LastRestoreSet(run, target)) {
            plan.anything = true;
            NoteLaterWork(run, item->DelphiName(), *record, target, false, plan.laterWork);
            if (record->stamp.keptOver ||
                system_.undo.BackedUpSince(*record, folder_.Installation(item->Version()))) {
                plan.changedSince.push_back(item->DelphiName());
            }
        }
    }
    const UndoTarget system = SystemUndo(folder_, system_.packages.SystemPackageFolder());
    if (const auto record = LastRestoreSet(run, system)) {
        plan.anything = true;
        NoteLaterWork(run, kSystemFolderOwner, *record, system, true, plan.laterWork);
    }
    return plan;
}

CommandReport Commands::Undo(const Selection& selection, CommandProgress& progress) const {
    RestoreRun run(*this, "undo", progress);
    run.Walk(
        selection, [&run](const TDelphiItem& item) { UndoInstallation(run, item); },
        [&run] { UndoSystemFolder(run); });
    CommandReport report = run.Finish();
    if (run.undoSets > 0) {
        report.AddInformation(Format(texts::kUndoneRestore, run.previous->made));
        // Put back whole: the state before that restore is back, so there is no restore left
        // to carry on, and the next one starts afresh under a mark of its own. A set an
        // installation not selected still has stays undoable until a later restore.
        if (report.Complete() && report.FailedSteps() == 0 && !run.previous->complete) {
            try {
                system_.undo.WriteLast(folder_, {run.previous->restore, run.previous->made, true});
            } catch (const std::exception& error) {
                report.AddFailure(Format(texts::kUndoRecordNotSaved, AnsiToUtf8(error.what())));
            }
        }
    }
    return report;
}

bool Commands::HasUndoSet(const TDelphiItem& item) const {
    const RestoreRun run(*this, "undo");
    return IsVersionFolderName(item.Version()) &&
           LastRestoreSet(run, InstallationUndo(folder_, item)).has_value();
}

} // namespace bk
