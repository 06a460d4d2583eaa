// The restore command: each selected installation's keys and package files back from its backup
// set, with what the restore replaces saved first in an undo set.
#include "app/backup/package_files.h"
#include "app/backup/restore_preview.h"
#include "app/commands/command_steps.h"
#include "app/commands/restore_run.h"
#include "app/commands/set_settling.h"
#include "app/commands/texts.h"
#include "app/commands/user_folder_steps.h"
#include "catalogue/delphi_versions.h"
#include "catalogue/ide_macros.h"
#include "catalogue/installation_probe.h"
#include "platform/code_page.h"
#include "platform/printable_text.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <exception>
#include <optional>

namespace bk {

namespace {

// Saves what the restore of target is about to replace (from its archives); a set the last
// restore left after failing part way is kept instead.
void SaveUndo(RestoreRun& run, const std::string& owner, const UndoTarget& target) {
    const std::string& folder = target.undoSet.Folder();
    // Before the first set is saved or kept, and so before anything changes: this restore, not
    // finished, is the last one. Killed at any point after, its sets are the ones an undo puts
    // back and a later restore keeps. A record that cannot be written stops the command.
    if (!run.recorded) {
        run.steps.Logged(run.folder.LastRestoreFile(), [&] {
            run.system.undo.WriteLast(run.folder, {run.mark, run.recordMade, false});
        });
        run.recorded = true;
    }
    // The last restore failed part way: the state it left is half-changed, and its set, made
    // before it, is the only way back to what the user had. It stays, and goes to this restore.
    if (run.previous && !run.previous->complete) {
        if (const auto kept = LastRestoreSet(run, target)) {
            UndoSetJobs jobs(run, folder);
            run.steps.Logged(folder,
                             [&] { run.system.undo.KeepFor(*kept, target, run.mark, jobs); });
            run.steps.Record(folder, true, Text(texts::kLogUndoKept));
            run.report.AddNotice(Format(texts::kUndoSetKept, ShownPath(owner), kept->stamp.made));
            ++run.undoSets;
            return;
        }
    }
    UndoSetJobs jobs(run, folder);
    run.steps.Logged(folder, [&] {
        run.system.undo.Save(target, {run.mark, run.made, false}, jobs);
    });
    run.steps.Record(folder, true, Text(texts::kLogUndoSaved));
    ++run.undoSets;
}

bool ImportRegistryFile(CommandRun& run, const std::string& regFile) {
    const std::string subject = "Regedit.exe /s \"" + regFile + "\"";
    const std::string problem =
        run.steps.Logged(subject, [&] { return run.system.registry.ImportFile(regFile); });
    run.steps.Record(subject, problem.empty(),
                     problem.empty() ? Text(texts::kLogDone) : Format(texts::kLogFailed, problem));
    if (!problem.empty()) {
        run.report.AddFailure(Format(texts::kImportFailed, problem));
    }
    return problem.empty();
}

// The saved file of a key imported from a private copy (the old root rewritten into the new
// one; with both empty, the bytes as saved): the copy is what is checked and what is imported,
// so nothing can change the file between the two. A copy that names any key besides the
// installation's own key of that row (or one below it) is not imported at all: anyone may write
// the backup folder, and the registry editor runs elevated.
// Whether the key was imported.
bool ImportChecked(CommandRun& run, const TDelphiItem& item, const TSavedKey& row,
                   const std::string& file, const std::string& oldRoot, const std::string& newRoot,
                   const PrefixPairs& userFolders) {
    const std::string copy = run.steps.Logged(file, [&] {
        return run.system.registry.RewrittenCopy(file, oldRoot, newRoot, userFolders);
    });
    run.steps.Record(file, true,
                     oldRoot.empty() && newRoot.empty()
                         ? Format(texts::kLogCopied, AnsiToUtf8(copy))
                         : Format(texts::kLogRootRewritten, AnsiToUtf8(oldRoot),
                                  AnsiToUtf8(newRoot), AnsiToUtf8(copy)));
    const std::string foreign = run.system.registry.ForeignKeys(copy, SavedKeyPath(item, row));
    bool imported = false;
    if (foreign.empty()) {
        imported = ImportRegistryFile(run, copy);
    } else {
        run.steps.Record(file, false, Format(texts::kForeignKeyLog, foreign));
        run.report.AddFailure(
            Format(texts::kForeignKey, ShownPath(item.DelphiName()), ShownPath(file), foreign));
    }
    run.system.registry.RemoveCopy(copy);
    return imported;
}

// A notice: its heading, then one indented line per name, the first few only when there are
// many; the rest are counted.
std::string NamedList(const std::string& heading, const std::vector<std::string>& names) {
    std::string text = heading;
    for (const std::string& line :
         FirstLinesCounted(names, CommandReport::kNamedSkips, texts::kMoreMissing)) {
        text += "\n  ";
        text += line;
    }
    return text;
}

// After a restore: the packages its lists register that are not here, the runtime packages they
// import that the IDE will not find, and the GetIt packages the backup had that are not installed
// here, each named in a notice.
void NoteWhatIsMissing(CommandRun& run, const TDelphiItem& item, const BackupSet& set) {
    const CommandSystem& system = run.system;
    // Once the files are back: a package the lists register that is still not here is one the
    // IDE will fail to load. The log names each. Without a root the lists were not imported,
    // and $(DELPHI) and $(BDS) name nothing to look for.
    const bool rootKnown = system.packages.IsFullPath(InstallationRootOf(item.AppPath()));
    const std::vector<std::string> packages =
        rootKnown ? system.checks.MissingPackages(item) : std::vector<std::string>();
    std::vector<std::string> shown;
    for (const std::string& path : packages) {
        run.steps.Record(path, true, Text(texts::kLogRegisteredNoFile));
        shown.push_back(ShownPath(path));
    }
    if (!shown.empty()) {
        run.report.AddNotice(
            NamedList(Format(texts::kMissingPackages, ShownPath(item.DelphiName())), shown));
    }
    // So is a package whose runtime package Windows will not find. The system folder's archive
    // is extracted after every installation's: what it holds counts as back, unless that step
    // is to be left out for lack of rights.
    const std::string systemArchive = run.folder.SystemFolder().PackageArchive();
    const bool systemComesBack = run.systemFolderWritable && system.store.FileExists(systemArchive);
    const std::vector<TMissingRuntimePackage> runtime =
        rootKnown ? system.checks.MissingRuntimePackages(
                        item, systemComesBack ? systemArchive : std::string(), run.imports)
                  : std::vector<TMissingRuntimePackage>();
    run.LogUnreadablePackages();
    shown.clear();
    for (const TMissingRuntimePackage& missing : runtime) {
        for (const std::string& package : missing.neededBy) {
            run.steps.Record(package, true,
                             Format(texts::kRuntimePackageNotFound, AnsiToUtf8(missing.name)));
        }
        const std::string text = MissingRuntimePackageText(missing);
        shown.push_back(missing.ide == TPlatform::Win64 ? Format(texts::kSixtyFourBitIde, text)
                                                        : text);
    }
    if (!shown.empty()) {
        run.report.AddNotice(
            NamedList(Format(texts::kMissingRuntimePackages, ShownPath(item.DelphiName())), shown));
    }
    if (item.VersionKey().empty() || !system.store.FileExists(set.GetItList())) {
        return;
    }
    const std::vector<GetItPackage> getIt = NotInstalled(
        system.store.ReadGetItList(set.GetItList()), system.checks.InstalledGetItPackages(item));
    if (getIt.empty()) {
        return;
    }
    // The command line installs them all, however many the notice names; an id not of the
    // catalogue's form never reaches it, and is named instead.
    shown.clear();
    const std::string command = GetItInstallCommand(getIt);
    if (!command.empty()) {
        shown.push_back(ShownPath(command));
    }
    const std::string unreadable = UnreadableGetItIdsText(getIt);
    if (!unreadable.empty()) {
        shown.push_back(PrintableText(unreadable));
    }
    for (const GetItPackage& package : getIt) {
        run.steps.Record(
            set.GetItList(), true,
            Format(texts::kLogGetItNotInstalled, AnsiToUtf8(GetItIdShown(package.id))));
        shown.push_back(ShownPath(GetItPackageText(package)));
    }
    run.report.AddNotice(
        NamedList(Format(texts::kMissingGetIt, ShownPath(item.DelphiName())), shown));
}

// Whether the restore extracts the backup's archive of the row into the installation's folder: a
// folder every backup saves whenever the folder is usable, the others only when the backup has
// the archive. Decided before anything changes, for the undo set.
bool ExtractsInto(const RestoreRun& run, const TDelphiItem& item, const TSavedFolder& row,
                  const BackupSet& set, const PrefixPairs& userFolders) {
    const CommandSystem& system = run.system;
    const std::string folder = ExtractionFolder(system, item, row, set, userFolders);
    return !folder.empty() && !HoldsUnexpandedMacro(folder) && system.packages.IsFullPath(folder) &&
           RiskOfFolderAsUsed(system, folder) == PackageFolderRisk::None &&
           (row.everyBackup || system.store.FileExists(set.FolderArchive(row)));
}

// The folders the undo set of the installation's restore keeps: each folder every backup saves,
// with its archive only where files go into it (into a folder the restore cannot use none go,
// so none are saved either); the others only where files go into them.
std::vector<UndoFolder> FoldersToUndo(const RestoreRun& run, const TDelphiItem& item,
                                      const BackupSet& set, const PrefixPairs& userFolders) {
    std::vector<UndoFolder> folders;
    for (const TSavedFolder& row : SavedFolders()) {
        const bool extracts = ExtractsInto(run, item, row, set, userFolders);
        if (row.everyBackup || extracts) {
            const std::string folder = ExtractionFolder(run.system, item, row, set, userFolders);
            const std::string archive = extracts ? set.FolderArchive(row) : std::string();
            folders.push_back({&row, folder, archive,
                               extracts ? run.system.packages.ChangesOf(archive, folder, row)
                                        : std::vector<FileChange>()});
        }
    }
    return folders;
}

// What the restore works out before it changes anything: the files of the row it writes.
std::optional<std::vector<FileChange>> ChangesFor(const UndoTarget& undo, const TSavedFolder& row) {
    for (const UndoFolder& folder : undo.folders) {
        if (folder.row == &row) {
            return folder.changes;
        }
    }
    return std::nullopt;
}

// The row's archive into the folder its setting names once the restored library is in (the
// user folders rewritten), else the one set on this machine: where the restored IDE looks for
// the files its restored registrations name. For a folder every backup saves whether or not
// the backup holds the archive, for the others only when it does. Each check that refuses the
// folder fails this row's step only.
void ExtractFolder(RestoreRun& run, const TDelphiItem& item, const TSavedFolder& row,
                   const BackupSet& set, const PrefixPairs& userFolders, const UndoTarget& undo) {
    const std::string archive = set.FolderArchive(row);
    if (!row.everyBackup && !run.system.store.FileExists(archive)) {
        return;
    }
    const std::string folder = ExtractionFolder(run.system, item, row, set, userFolders);
    if (folder.empty() && row.setting != nullptr) {
        run.report.AddFailure(
            Format(texts::kNoPackageFolder, ShownPath(item.DelphiName()), ShownPath(row.setting)));
    } else if (InstallationPackageFolderAccepted(run, item, folder)) {
        const std::string now = SavedFolderPath(item, row);
        if (AnsiCompareText(now, folder) != 0) {
            run.steps.Record(folder, true,
                             Format(texts::kLogDoneWith, PackageFolderMoveText(row, now, folder)));
        }
        ClearLeftovers(run, folder);
        ExtractPackages(run, archive, folder, row, ChangesFor(undo, row));
    }
}

void RestoreInstallation(RestoreRun& run, const TDelphiItem& item) {
    if (!VersionFolderAccepted(run, item)) {
        return;
    }
    const CommandSystem& system = run.system;
    const BackupSet set = run.folder.Installation(item.Version());
    // Nothing to restore from: no undo set is made and nothing is imported.
    if (!system.store.HasBackup(set)) {
        run.steps.Record(set.Folder(), false, Text(texts::kLogNoBackup));
        run.report.AddFailure(Format(texts::kNoBackupToRestore, ShownPath(item.DelphiName())));
        return;
    }
    system.store.CreateFolders(run.folder, set);
    // The folders the saved paths lie below, where this machine's differ: every list and setting
    // restored is rewritten into this machine's folders.
    const PrefixPairs userFolders = UserFolderRewritesOf(system, item, set);
    // Before anything changes: what the restore replaces, so that it can be undone.
    UndoTarget undo = InstallationUndo(run.folder, item);
    undo.globalsKey = item.GlobalsKey();
    undo.folders = FoldersToUndo(run, item, set, userFolders);
    SaveUndo(run, item.DelphiName(), undo);
    // Each key as its import left it, for the undo to tell later changes from the restore's.
    std::vector<KeyLeft> left;
    auto imported = [&](const TSavedKey& row, bool done) {
        if (done) {
            left.push_back({&row, SavedKeyPath(item, row)});
        }
    };
    const std::string oldRoot = system.store.ReadRootPath(set);
    const std::string newRoot = InstallationRootOf(item.AppPath());
    for (const PrefixPair& pair : userFolders) {
        run.steps.Record(set.ConfigFile(), true,
                         Format(texts::kLogDoneWith, UserFolderRewriteText(pair)));
    }
    // The saved list is rewritten into a copy: the backup itself stays as it was saved, so a
    // later restore to yet another place starts again from the root the backup records. A
    // root that is unknown now (no App value) would rewrite every package path into a
    // relative one; that list is not imported.
    if (!oldRoot.empty() && !system.packages.IsFullPath(newRoot)) {
        run.report.AddFailure(Format(texts::kUnknownRoot, ShownPath(item.DelphiName())));
    } else {
        imported(KnownPackagesRow(),
                 ImportChecked(run, item, KnownPackagesRow(), set.KnownPackagesFile(), oldRoot,
                               newRoot, userFolders));
    }
    imported(LibraryRow(),
             ImportChecked(run, item, LibraryRow(), set.LibraryFile(), "", "", userFolders));
    // The other lists, as the package list: only those the backup holds (a backup of an older
    // Bokarin holds none), each replacing its key whole.
    for (const TSavedKey& setupKey : SetupKeys()) {
        const std::string file = set.KeyFile(setupKey);
        if (!system.store.FileExists(file)) {
            continue;
        }
        if (!oldRoot.empty() && !system.packages.IsFullPath(newRoot)) {
            run.report.AddFailure(Format(texts::kUnknownRoot, ShownPath(item.DelphiName())));
        } else {
            imported(setupKey,
                     ImportChecked(run, item, setupKey, file, oldRoot, newRoot, userFolders));
        }
    }
    if (!left.empty()) {
        try {
            run.steps.Logged(undo.undoSet.Folder(),
                             [&] { system.undo.NoteKeysLeft(undo.undoSet, left); });
        } catch (const std::exception&) {
            // Logged; the undo then cannot tell later changes of these keys, and nothing else
            // depends on the digests.
        }
    }

    // The IDE keeps a copy of its settings in EnvOptions.proj and would put its old lists back
    // from there: the flag makes it read the registry at its next start.
    if (!item.GlobalsKey().empty()) {
        const std::string subject = item.GlobalsKey() + "\\" + kForceEnvOptionsUpdate;
        try {
            run.steps.Logged(subject, [&] {
                system.registry.WriteString(item.GlobalsKey(), kForceEnvOptionsUpdate, "1");
            });
            run.steps.Record(subject, true, Text(texts::kLogSetToOne));
        } catch (const ERegistryException&) {
            run.report.AddFailure(Format(texts::kInstallationImportFailed,
                                         ShownPath(item.DelphiName()),
                                         "HKEY_CURRENT_USER\\" + ShownPath(subject)));
        }
    }
    for (const TSavedFolder& row : SavedFolders()) {
        ExtractFolder(run, item, row, set, userFolders, undo);
    }
    NoteWhatIsMissing(run, item, set);
}

void RestoreSystemFolder(RestoreRun& run) {
    const std::string archive = run.folder.SystemFolder().PackageArchive();
    if (!run.system.store.FileExists(archive)) {
        return;
    }
    const std::string folder = run.system.packages.SystemPackageFolder();
    if (PackageFolderAccepted(run, kSystemFolderOwner, folder) &&
        SystemFolderWritable(run, folder)) {
        const TSavedFolder& row = PackageFolderRow(TPlatform::Win32);
        UndoTarget undo = SystemUndo(run.folder, folder);
        undo.folders.front().changes = run.system.packages.ChangesOf(archive, folder, row);
        SaveUndo(run, kSystemFolderOwner, undo);
        ClearLeftovers(run, folder);
        ExtractPackages(run, archive, folder, row, undo.folders.front().changes);
    }
}

} // namespace

CommandReport Commands::Restore(const Selection& selection, CommandProgress& progress) const {
    RestoreRun run(*this, "restore", progress);
    if (!SettleSelectedSets(run, selection)) {
        run.report.MarkNothingDone();
        return run.Finish();
    }
    run.made = system_.undo.Now();
    run.recordMade = run.made;
    if (run.previous && !run.previous->complete) {
        // The last restore did not finish (it failed part way, or was killed): this one carries
        // it on under its mark, so its sets, made before it, stay the way back whenever this
        // one is cut short too.
        run.mark = run.previous->restore;
        run.recordMade = run.previous->made;
    } else {
        // One mark per restore command, even for two in one second.
        run.mark = run.made;
        for (int n = 2; run.previous && run.previous->restore == run.mark; ++n) {
            run.mark = run.made + " #" + std::to_string(n);
        }
    }
    run.Walk(
        selection, [&run](const TDelphiItem& item) { RestoreInstallation(run, item); },
        [&run] { RestoreSystemFolder(run); });
    CommandReport report = run.Finish();
    // The sets this command saved are now the ones an undo puts back; whether it finished
    // decides whether a later restore may replace them.
    // No set saved after the record was written (saving the first one failed): nothing
    // changed, and the earlier restore is the last one again.
    if (run.undoSets > 0 || (run.recorded && run.previous)) {
        const LastRestore last = run.undoSets > 0
                                     ? LastRestore{run.mark, run.recordMade,
                                                   report.Complete() && report.FailedSteps() == 0}
                                     : *run.previous;
        try {
            system_.undo.WriteLast(folder_, last);
        } catch (const std::exception& error) {
            report.AddFailure(Format(texts::kUndoRecordNotSaved, AnsiToUtf8(error.what())));
        }
    }
    return report;
}

} // namespace bk
