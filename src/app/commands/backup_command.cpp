// The backup command: each selected installation's keys, root and package files into its backup
// set, written beside the earlier files and put in their place together; then the system folder.
#include "app/commands/command_steps.h"
#include "app/commands/texts.h"
#include "catalogue/installation_probe.h"
#include "platform/code_page.h"

#include <exception>

namespace bk {

namespace {

// The GetIt packages installed now, into the staged backup; false, with a failure in the
// report, when the list cannot be written.
bool SaveGetItList(CommandRun& run, const TDelphiItem& item, const BackupSet& staging,
                   const BackupSet& set) {
    if (item.VersionKey().empty()) {
        return true;
    }
    const std::vector<GetItPackage> installed = run.system.checks.InstalledGetItPackages(item);
    // None installed: no list, so a restore names none as missing.
    if (installed.empty()) {
        return true;
    }
    try {
        run.steps.Logged(set.GetItList(),
                         [&] { run.system.store.WriteGetItList(staging.GetItList(), installed); });
    } catch (const std::exception&) {
        run.report.AddFailure(Format(texts::kCannotWriteBackupFile, ShownPath(item.DelphiName()),
                                     ShownPath(set.GetItList())));
        return false;
    }
    run.steps.Record(set.GetItList(), true,
                     Format(texts::kLogGetItCount, std::to_string(installed.size())));
    return true;
}

void RecordRootPath(CommandRun& run, const BackupSet& staging, const std::string& shownFile,
                    const std::string& root) {
    run.steps.Logged(shownFile, [&] { run.system.store.WriteRootPath(staging, root); });
    run.steps.Record(shownFile, true, Format(texts::kLogRootRecorded, AnsiToUtf8(root)));
}

// Whether this backup archives the row's folder: a folder every backup saves whenever its
// setting names one it may read; the others only when it is set, may be read and holds package
// files. A refused folder fails this row's step only.
bool ArchivesFolder(CommandRun& run, const TDelphiItem& item, const TSavedFolder& row) {
    const std::string folder = SavedFolderPath(item, row);
    if (row.everyBackup) {
        return InstallationPackageFolderAccepted(run, item, folder);
    }
    return !folder.empty() && InstallationPackageFolderAccepted(run, item, folder) &&
           !run.system.packages.PackageFiles(folder, row).empty();
}

void BackUpInstallation(CommandRun& run, const TDelphiItem& item) {
    if (!VersionFolderAccepted(run, item)) {
        return;
    }
    const CommandSystem& system = run.system;
    const BackupSet set = run.folder.Installation(item.Version());
    system.store.CreateFolders(run.folder, set);
    // Each folder goes into an archive of its own: a Win32 and a Win64 package of one name
    // never meet.
    TSavedFolderRows archived;
    for (const TSavedFolder& row : SavedFolders()) {
        if (ArchivesFolder(run, item, row)) {
            archived.emplace_back(row);
        }
    }
    // The new files are written beside the old ones and take their places together at the end:
    // a file that cannot be written or replaced fails this installation's backup and leaves the
    // earlier backup's files as they were, never a new archive beside a stale package list.
    StagedBackup staged{set.Staging(), {}};
    try {
        staged = run.steps.Logged(set.Staging().Folder(),
                                  [&] { return system.store.BeginStaging(set, archived); });
    } catch (const std::exception& error) {
        run.report.AddFailure(Format(texts::kBackupNotStarted, ShownPath(item.DelphiName()),
                                     AnsiToUtf8(error.what())));
        return;
    }
    for (const std::string& keptAs : staged.damagedKeptAs) {
        run.report.AddNotice(Format(texts::kDamagedKept, ShownPath(keptAs)));
    }
    const BackupSet& staging = staged.set;
    if (!ExportKey(run, item, KnownPackagesRow(), staging, set) ||
        !ExportKey(run, item, LibraryRow(), staging, set)) {
        system.store.DiscardStaging(staging);
        return;
    }
    // The other lists the IDEs keep, each saved only when it is there: a restore then never
    // creates a key the installation did not have.
    for (const TSavedKey& setupKey : SetupKeys()) {
        const std::string key = SavedKeyPath(item, setupKey);
        if (key.empty() || !system.registry.KeyExists(key)) {
            continue;
        }
        if (!ExportKey(run, item, setupKey, staging, set)) {
            system.store.DiscardStaging(staging);
            return;
        }
    }
    if (!SaveGetItList(run, item, staging, set)) {
        system.store.DiscardStaging(staging);
        return;
    }
    RecordRootPath(run, staging, set.ConfigFile(), InstallationRootOf(item.AppPath()));
    // Beside the root, the folders the saved paths lie below, for a restore on a machine where
    // they differ to rewrite.
    run.steps.Logged(set.ConfigFile(), [&] {
        system.store.WriteUserFolders(staging, system.checks.UserFoldersNow(item));
    });
    for (const TSavedFolder& row : archived) {
        if (!ArchivePackages(run, SavedFolderPath(item, row), row, staging.FolderArchive(row),
                             set.FolderArchive(row))) {
            system.store.DiscardStaging(staging);
            run.report.AddFailure(Format(texts::kBackupLeftAsItWas, ShownPath(item.DelphiName())));
            return;
        }
    }
    const std::string notReplaced = system.store.CommitStaging(staging, set);
    if (!notReplaced.empty()) {
        run.steps.Record(notReplaced, false, Text(texts::kLogNotReplaced));
        run.report.AddFailure(Format(texts::kBackupNotReplaced, ShownPath(item.DelphiName()),
                                     ShownPath(notReplaced)));
    }
}

void BackUpSystemFolder(CommandRun& run) {
    const std::string folder = run.system.packages.SystemPackageFolder();
    if (PackageFolderAccepted(run, kSystemFolderOwner, folder)) {
        const std::string archive = run.folder.SystemFolder().PackageArchive();
        run.system.store.CreateFolders(run.folder, run.folder.SystemFolder());
        ArchivePackages(run, folder, PackageFolderRow(TPlatform::Win32), archive, archive);
    }
}

} // namespace

CommandReport Commands::Backup(const Selection& selection, CommandProgress& progress) const {
    CommandRun run(*this, "backup", progress);
    run.Walk(
        selection, [&run](const TDelphiItem& item) { BackUpInstallation(run, item); },
        [&run] { BackUpSystemFolder(run); });
    return run.Finish();
}

} // namespace bk
