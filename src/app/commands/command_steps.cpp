// The checks that leave a step out, the registry export, and the archive jobs of a run.
#include "app/commands/command_steps.h"

#include "app/backup/package_files.h"
#include "app/commands/texts.h"
#include "catalogue/ide_macros.h"
#include "platform/code_page.h"
#include "platform/registry.h"

namespace bk {

bool VersionFolderAccepted(CommandRun& run, const TDelphiItem& item) {
    if (IsVersionFolderName(item.Version())) {
        return true;
    }
    run.report.AddFailure(
        Format(texts::kBadVersion, ShownPath(item.DelphiName()), ShownPath(item.Version())));
    return false;
}

bool PackageFolderAccepted(CommandRun& run, const std::string& owner, const std::string& folder) {
    if (run.system.packages.IsFullPath(folder)) {
        return true;
    }
    run.steps.Record(folder, false, Text(texts::kLogNotFullPath));
    run.report.AddFailure(Format(texts::kNoPackageFolder, ShownPath(owner), ShownPath(folder)));
    return false;
}

bool InstallationPackageFolderAccepted(CommandRun& run, const TDelphiItem& item,
                                       const std::string& folder) {
    // A name that could not be expanded is said first: "$(NAME)\Bpl" is no full path either,
    // but what the user has to mend is the name.
    if (HoldsUnexpandedMacro(folder)) {
        run.steps.Record(folder, false, Text(texts::kLogUnexpandedFolder));
        run.report.AddFailure(
            Format(texts::kUnexpandedFolder, ShownPath(item.DelphiName()), ShownPath(folder)));
        return false;
    }
    if (!PackageFolderAccepted(run, item.DelphiName(), folder)) {
        return false;
    }
    const TText* risk = nullptr;
    switch (RiskOfFolderAsUsed(run.system, folder)) {
    case PackageFolderRisk::None:
        return true;
    case PackageFolderRisk::DriveRoot:
        risk = &texts::kRiskyFolderDriveRoot;
        break;
    case PackageFolderRisk::Share:
        risk = &texts::kRiskyFolderShare;
        break;
    case PackageFolderRisk::InsideWindows:
        risk = &texts::kRiskyFolderWindows;
        break;
    }
    run.report.AddFailure(Format(*risk, ShownPath(item.DelphiName()), ShownPath(folder)));
    return false;
}

PackageFolderRisk RiskOfFolderAsUsed(const CommandSystem& system, const std::string& folder) {
    return RiskOfPackageFolder(system.packages.FolderAsUsed(folder),
                               system.packages.FolderAsUsed(system.packages.WindowsFolder()));
}

bool SystemFolderWritable(CommandRun& run, const std::string& folder) {
    if (run.systemFolderWritable) {
        return true;
    }
    run.report.AddFailure(
        Format(texts::kNoRightsSkipped, Text(texts::kSystemFolderTitle), ShownPath(folder)));
    run.report.AddSkippedStep({folder, StepSkipCause::NoRights});
    run.steps.Record(folder, false, Text(texts::kLogNoRights));
    return false;
}

bool ExportKey(CommandRun& run, const TDelphiItem& item, const TSavedKey& saved,
               const BackupSet& staging, const BackupSet& set) {
    const std::string key = SavedKeyPath(item, saved);
    const std::string file = staging.KeyFile(saved);
    const std::string shownFile = set.KeyFile(saved);
    try {
        run.steps.Logged(key,
                         [&] { run.system.registry.ExportKey(key, file, saved.replacedWhole); });
    } catch (const ERegistryException&) {
        // The earlier export in the file stays as it was; the rest of this installation's
        // backup is left too, so its files stay one consistent set.
        run.report.AddFailure(Format(texts::kExportFailed, ShownPath(item.DelphiName()),
                                     "HKEY_CURRENT_USER\\" + ShownPath(key)));
        return false;
    }
    // The export passes over a file it cannot create.
    if (!run.system.store.FileExists(file)) {
        run.steps.Record(key, false, Format(texts::kLogCannotCreate, AnsiToUtf8(file)));
        run.report.AddFailure(
            Format(texts::kCannotWriteBackupFile, ShownPath(item.DelphiName()), ShownPath(file)));
        return false;
    }
    run.steps.Record(key, true, Format(texts::kLogExported, AnsiToUtf8(shownFile)));
    return true;
}

void Wire(CommandRun& run, ArchiveJob& job, const TText& failedText) {
    CommandProgress& progress = run.progress;
    job.SetOnProgress([&progress](TObject*, int32_t percent) { progress.Percent(percent); });
    job.SetOnFile([&progress](const std::string& file) { progress.AtFile(file); });
    job.SetOnComplete({});
    job.SetOnError([&progress, &failedText](TObject*) { progress.JobFailed(Text(failedText)); });
}

void NoteSkippedFiles(CommandRun& run, const ArchiveJob& job) {
    for (const TJobSkip& file : job.Skipped()) {
        run.report.AddSkipped(file);
    }
}

bool ArchivePackages(CommandRun& run, const std::string& folder, const TSavedFolder& row,
                     const std::string& archive, const std::string& shownArchive) {
    std::unique_ptr<CompressJob> job =
        run.steps.Logging(run.system.jobs.NewCompressJob(), shownArchive);
    Wire(run, *job, texts::kBackupFailed);
    job->SetFiles(JoinAsLines(run.system.packages.PackageFiles(folder, row)));
    job->SetSourceFolder(folder);
    job->SetArchiveName(archive);
    // A backup staged beside the set builds on the set's archive where the row keeps its old
    // entries: read there, the new one written into staging only when something changed.
    if (row.updated && archive != shownArchive) {
        job->SetBaseArchive(shownArchive);
    }
    const bool saved = job->Execute();
    if (!job->DamagedArchiveKeptAs().empty()) {
        run.report.AddNotice(Format(texts::kDamagedKept, ShownPath(job->DamagedArchiveKeptAs())));
    }
    NoteSkippedFiles(run, *job);
    if (job->VerifyFailed()) {
        run.report.AddFailure(Format(texts::kBackupNotVerified, ShownPath(shownArchive)));
        return false;
    }
    if (!saved && job->Skipped().empty()) {
        run.report.AddFailure(Format(texts::kBackupJobFailed, ShownPath(shownArchive)));
        return false;
    }
    // Files that could not be read were left out and are reported; the archive holds the rest.
    return true;
}

void ExtractPackages(CommandRun& run, const std::string& archive, const std::string& folder,
                     const TSavedFolder& row,
                     const std::optional<std::vector<FileChange>>& changes) {
    std::unique_ptr<ExtractJob> job = run.steps.Logging(run.system.jobs.NewExtractJob(), archive);
    Wire(run, *job, texts::kRestoreFailed);
    job->SetArchiveName(archive);
    job->SetDestFolder(folder);
    job->SetAcceptedExtensions(AcceptedExtensions(row));
    if (changes) {
        std::vector<std::string> names;
        for (const FileChange& change : *changes) {
            names.push_back(change.written.name);
        }
        job->SetOnlyEntries(std::move(names));
    }
    const bool restored = job->Execute();
    NoteSkippedFiles(run, *job);
    if (!restored && job->Skipped().empty()) {
        run.report.AddFailure(Format(texts::kRestoreJobFailed, ShownPath(archive)));
    }
}

} // namespace bk
