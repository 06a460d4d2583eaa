// The commands: each walks its selection and the system folder, logs every step and reports.
#include "app/commands/commands.h"

#include "app/backup/backup_check.h"
#include "app/backup/package_files.h"
#include "app/backup/restore_preview.h"
#include "app/commands/step_log.h"
#include "app/commands/texts.h"
#include "catalogue/ide_macros.h"
#include "catalogue/installation_probe.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/registry.h"

#include <exception>

namespace bk {

namespace {

// The owner of the system folder's packages, as the report names it.
const char kSystemFolderOwner[] = "System32";
const char kSystemFolderTitle[] = "系统文件夹";
const char kNoChange[] = "还原不会更改任何内容";

const char* UndoOutcomeText(UndoOutcome outcome) {
    switch (outcome) {
    case UndoOutcome::Done:
        return "完成，已撤销上次还原";
    case UndoOutcome::NothingSaved:
        return "跳过：没有可撤销的还原";
    case UndoOutcome::Failed:
        return "失败：";
    }
    return "";
}

} // namespace

Commands::Commands(BackupFolder folder, CommandSystem system, CommandLog& log)
    : folder_(std::move(folder)), system_(system), log_(log) {}

template <class PerItem, class Once>
CommandReport Commands::Run(const char* name, const Selection& selection, CommandProgress& progress,
                            PerItem handleOne, Once handleSystem) {
    StepLog steps(log_, name);
    report_ = CommandReport();
    steps_ = &steps;
    progress_ = &progress;
    try {
        // The count is taken once; each entry is looked at only when the walk reaches it.
        const int count = selection.Count();
        for (int i = 0; i < count; ++i) {
            if (const TDelphiItem* item = selection.Selected(i)) {
                steps.SetInstallation(item->DelphiName());
                progress.Reached(ShownPath(item->DelphiName()));
                handleOne(*item);
            }
        }
        steps.SetInstallation(kSystemFolderLogName);
        progress.Reached(kSystemFolderTitle);
        handleSystem();
    } catch (...) {
        // What came after the error was not done: the report must not say "done".
        report_.AddFailure(texts::kCommandStopped);
        report_.SetStoppedBy(CurrentErrorText());
    }
    report_.CountSteps(steps.Steps(), steps.FailedSteps());
    steps_ = nullptr;
    progress_ = nullptr;
    return std::move(report_);
}

CommandReport Commands::Backup(const Selection& selection, CommandProgress& progress) {
    return Run(
        "backup", selection, progress,
        [this](const TDelphiItem& item) { BackUpInstallation(item); },
        [this] { BackUpSystemFolder(); });
}

CommandReport Commands::Restore(const Selection& selection, CommandProgress& progress) {
    previousRestore_ = system_.undo.ReadLast(folder_);
    restoreMade_ = system_.undo.Now();
    // One mark per restore command, even for two in one second.
    restoreMark_ = restoreMade_;
    for (int n = 2; previousRestore_ && previousRestore_->restore == restoreMark_; ++n) {
        restoreMark_ = restoreMade_ + " #" + std::to_string(n);
    }
    undoSets_ = 0;
    CommandReport report = Run(
        "restore", selection, progress,
        [this](const TDelphiItem& item) { RestoreInstallation(item); },
        [this] { RestoreSystemFolder(); });
    // The sets this command saved are now the ones an undo puts back; whether it finished
    // decides whether a later restore may replace them.
    if (undoSets_ > 0) {
        try {
            system_.undo.WriteLast(folder_, {restoreMark_, restoreMade_,
                                             report.Complete() && report.FailedSteps() == 0});
        } catch (const std::exception& error) {
            report.AddFailure(texts::kUndoRecordNotSaved + AnsiToUtf8(error.what()));
        }
    }
    return report;
}

UndoPlan Commands::PlanUndo(const Selection& selection) {
    UndoPlan plan;
    previousRestore_ = system_.undo.ReadLast(folder_);
    if (!previousRestore_) {
        return plan;
    }
    plan.made = previousRestore_->made;
    for (int i = 0; i < selection.Count(); ++i) {
        const TDelphiItem* item = selection.Selected(i);
        if (item == nullptr || !IsVersionFolderName(item->Version())) {
            continue;
        }
        if (const auto record = LastRestoreSet(InstallationUndo(*item))) {
            plan.anything = true;
            if (record->stamp.keptOver ||
                system_.undo.BackedUpSince(*record, folder_.Installation(item->Version()))) {
                plan.changedSince.push_back(item->DelphiName());
            }
        }
    }
    plan.anything =
        plan.anything || LastRestoreSet(SystemUndo(system_.packages.SystemPackageFolder()));
    return plan;
}

CommandReport Commands::Undo(const Selection& selection, CommandProgress& progress) {
    previousRestore_ = system_.undo.ReadLast(folder_);
    undoSets_ = 0;
    CommandReport report = Run(
        "undo", selection, progress, [this](const TDelphiItem& item) { UndoInstallation(item); },
        [this] { UndoSystemFolder(); });
    if (undoSets_ > 0) {
        report.AddInformation(texts::kUndoneRestoreBefore + previousRestore_->made +
                              texts::kUndoneRestoreAfter);
    }
    return report;
}

void Commands::BackUpInstallation(const TDelphiItem& item) {
    if (!VersionFolderAccepted(item)) {
        return;
    }
    const BackupSet set = folder_.Installation(item.Version());
    system_.store.CreateFolders(folder_, set);
    const bool packagesGo = InstallationPackageFolderAccepted(item, item.BplPath());
    // The Win64 builds go into an archive of their own: a Win32 and a Win64 package of one
    // name never meet.
    const bool packages64Go = !item.BplPath64().empty() &&
                              InstallationPackageFolderAccepted(item, item.BplPath64()) &&
                              !system_.packages.PackageFiles(item.BplPath64()).empty();
    // The new files are written beside the old ones and take their places together at the end:
    // a file that cannot be written or replaced fails this installation's backup and leaves the
    // earlier backup's files as they were, never a new archive beside a stale package list.
    StagedBackup staged{set.Staging(), {}};
    try {
        staged = steps_->Logged(set.Staging().Folder(),
                                [&] { return system_.store.BeginStaging(set, packagesGo); });
    } catch (const std::exception& error) {
        report_.AddFailure(ShownPath(item.DelphiName()) + texts::kBackupNotStarted +
                           AnsiToUtf8(error.what()));
        return;
    }
    if (!staged.damagedKeptAs.empty()) {
        report_.AddNotice(texts::kDamagedKeptBefore + ShownPath(staged.damagedKeptAs) +
                          texts::kDamagedKeptAfter);
    }
    const BackupSet& staging = staged.set;
    if (!ExportKey(item, KnownPackagesRow(), staging, set) ||
        !ExportKey(item, LibraryRow(), staging, set)) {
        system_.store.DiscardStaging(staging);
        return;
    }
    // The other lists the IDEs keep, each saved only when it is there: a restore then never
    // creates a key the installation did not have.
    for (const TSavedKey& setupKey : SetupKeys()) {
        const std::string key = SavedKeyPath(item, setupKey);
        if (key.empty() || !system_.registry.KeyExists(key)) {
            continue;
        }
        if (!ExportKey(item, setupKey, staging, set)) {
            system_.store.DiscardStaging(staging);
            return;
        }
    }
    if (!SaveGetItList(item, staging, set)) {
        system_.store.DiscardStaging(staging);
        return;
    }
    RecordRootPath(staging, set.ConfigFile(), InstallationRootOf(item.AppPath()));
    if (packagesGo &&
        !ArchivePackages(item.BplPath(), staging.PackageArchive(), set.PackageArchive())) {
        system_.store.DiscardStaging(staging);
        report_.AddFailure(ShownPath(item.DelphiName()) + texts::kBackupLeftAsItWas);
        return;
    }
    if (packages64Go &&
        !ArchivePackages(item.BplPath64(), staging.PackageArchive64(), set.PackageArchive64())) {
        system_.store.DiscardStaging(staging);
        report_.AddFailure(ShownPath(item.DelphiName()) + texts::kBackupLeftAsItWas);
        return;
    }
    const std::string notReplaced = system_.store.CommitStaging(staging, set);
    if (!notReplaced.empty()) {
        steps_->Record(notReplaced, false, "失败：无法替换，原有备份保持不变");
        report_.AddFailure(ShownPath(item.DelphiName()) + texts::kBackupNotReplacedBefore +
                           ShownPath(notReplaced) + texts::kBackupNotReplacedAfter);
    }
}

bool Commands::SaveGetItList(const TDelphiItem& item, const BackupSet& staging,
                             const BackupSet& set) {
    if (item.VersionKey().empty()) {
        return true;
    }
    const std::vector<GetItPackage> installed = system_.checks.InstalledGetItPackages(item);
    // None installed: no list, so a restore names none as missing.
    if (installed.empty()) {
        return true;
    }
    try {
        steps_->Logged(set.GetItList(),
                       [&] { system_.store.WriteGetItList(staging.GetItList(), installed); });
    } catch (const std::exception&) {
        report_.AddFailure(ShownPath(item.DelphiName()) + texts::kCannotWriteBackupFile +
                           ShownPath(set.GetItList()));
        return false;
    }
    steps_->Record(set.GetItList(), true,
                   "完成，" + std::to_string(installed.size()) + " 个GetIt包");
    return true;
}

void Commands::BackUpSystemFolder() {
    const std::string folder = system_.packages.SystemPackageFolder();
    if (PackageFolderAccepted(kSystemFolderOwner, folder)) {
        const std::string archive = folder_.SystemFolder().PackageArchive();
        system_.store.CreateFolders(folder_, folder_.SystemFolder());
        ArchivePackages(folder, archive, archive);
    }
}

void Commands::RecordRootPath(const BackupSet& staging, const std::string& shownFile,
                              const std::string& root) {
    steps_->Logged(shownFile, [&] { system_.store.WriteRootPath(staging, root); });
    steps_->Record(shownFile, true, "完成，根目录 " + AnsiToUtf8(root));
}

bool Commands::ArchivePackages(const std::string& folder, const std::string& archive,
                               const std::string& shownArchive) {
    std::unique_ptr<CompressJob> job = steps_->Logging(system_.jobs.NewCompressJob(), shownArchive);
    Wire(*job, texts::kBackupFailed);
    job->SetFiles(JoinAsLines(system_.packages.PackageFiles(folder)));
    job->SetSourceFolder(folder);
    job->SetArchiveName(archive);
    const bool saved = job->Execute();
    if (!job->DamagedArchiveKeptAs().empty()) {
        report_.AddNotice(texts::kDamagedKeptBefore + ShownPath(job->DamagedArchiveKeptAs()) +
                          texts::kDamagedKeptAfter);
    }
    NoteSkippedFiles(*job);
    if (job->VerifyFailed()) {
        report_.AddFailure(texts::kBackupNotVerified + ShownPath(shownArchive));
        return false;
    }
    if (!saved && job->Skipped().empty()) {
        report_.AddFailure(texts::kBackupJobFailed + ShownPath(shownArchive));
        return false;
    }
    // Files that could not be read were left out and are reported; the archive holds the rest.
    return true;
}

void Commands::RestoreInstallation(const TDelphiItem& item) {
    if (!VersionFolderAccepted(item)) {
        return;
    }
    const BackupSet set = folder_.Installation(item.Version());
    // Nothing to restore from: no undo set is made and nothing is imported.
    if (!system_.store.HasBackup(set)) {
        steps_->Record(set.Folder(), false, "失败：没有备份");
        report_.AddFailure(ShownPath(item.DelphiName()) + texts::kNoBackupToRestore);
        return;
    }
    system_.store.CreateFolders(folder_, set);
    // Before anything changes: what the restore replaces, so that it can be undone. Without a
    // usable package folder no file is restored, so none is saved either.
    const auto usable = [&](const std::string& folder) {
        return !folder.empty() && !HoldsUnexpandedMacro(folder) &&
               system_.packages.IsFullPath(folder) &&
               RiskOfPackageFolder(folder, system_.packages.WindowsFolder()) ==
                   PackageFolderRisk::None;
    };
    const bool packagesGo = usable(item.BplPath());
    const bool packages64Go =
        usable(item.BplPath64()) && system_.store.FileExists(set.PackageArchive64());
    UndoTarget undo = InstallationUndo(item);
    undo.globalsKey = item.GlobalsKey();
    if (packages64Go) {
        undo.archive64 = set.PackageArchive64();
    }
    SaveUndo(item.DelphiName(), undo, packagesGo ? set.PackageArchive() : std::string());
    const std::string oldRoot = system_.store.ReadRootPath(set);
    const std::string newRoot = InstallationRootOf(item.AppPath());
    // The saved list is rewritten into a copy: the backup itself stays as it was saved, so a
    // later restore to yet another place starts again from the root the backup records. A
    // root that is unknown now (no App value) would rewrite every package path into a
    // relative one; that list is not imported.
    if (!oldRoot.empty() && !system_.packages.IsFullPath(newRoot)) {
        report_.AddFailure(ShownPath(item.DelphiName()) + texts::kUnknownRoot);
    } else {
        ImportRewritten(set.KnownPackagesFile(), oldRoot, newRoot);
    }
    ImportRegistryFile(set.LibraryFile());
    // The other lists, as the package list: only those the backup holds (a backup of an older
    // Bokarin holds none), each replacing its key whole.
    for (const TSavedKey& setupKey : SetupKeys()) {
        const std::string file = set.KeyFile(setupKey);
        if (!system_.store.FileExists(file)) {
            continue;
        }
        if (!oldRoot.empty() && !system_.packages.IsFullPath(newRoot)) {
            report_.AddFailure(ShownPath(item.DelphiName()) + texts::kUnknownRoot);
        } else {
            ImportRewritten(file, oldRoot, newRoot);
        }
    }

    // The IDE keeps a copy of its settings in EnvOptions.proj and would put its old lists back
    // from there: the flag makes it read the registry at its next start.
    if (!item.GlobalsKey().empty()) {
        const std::string subject = item.GlobalsKey() + "\\ForceEnvOptionsUpdate";
        try {
            steps_->Logged(subject, [&] {
                system_.registry.WriteString(item.GlobalsKey(), "ForceEnvOptionsUpdate", "1");
            });
            steps_->Record(subject, true, "完成，设为 1");
        } catch (const ERegistryException&) {
            report_.AddFailure(ShownPath(item.DelphiName()) + "：" + texts::kImportFailed +
                               "HKEY_CURRENT_USER\\" + ShownPath(subject));
        }
    }
    if (InstallationPackageFolderAccepted(item, item.BplPath())) {
        ExtractPackages(set.PackageArchive(), item.BplPath());
    }
    // Into the folder the Win64 library names on this machine, whatever it named at backup.
    if (system_.store.FileExists(set.PackageArchive64())) {
        if (item.BplPath64().empty()) {
            report_.AddFailure(ShownPath(item.DelphiName()) + texts::kNoPackageFolderBefore +
                               ShownPath("Library\\Win64") + texts::kNoPackageFolderAfter);
        } else if (InstallationPackageFolderAccepted(item, item.BplPath64())) {
            ExtractPackages(set.PackageArchive64(), item.BplPath64());
        }
    }
    NoteWhatIsMissing(item, set);
}

namespace {

// A notice: its heading, then one indented line per name, the first few only when there are
// many; the rest are counted.
std::string NamedList(const std::string& heading, const std::vector<std::string>& names) {
    std::string text = heading;
    for (const std::string& line :
         FirstLinesCounted(names, CommandReport::kNamedSkips, texts::kMoreMissingBefore,
                           texts::kMoreMissingAfter)) {
        text += "\n  ";
        text += line;
    }
    return text;
}

} // namespace

void Commands::NoteWhatIsMissing(const TDelphiItem& item, const BackupSet& set) {
    // Once the files are back: a package the lists register that is still not here is one the
    // IDE will fail to load. The log names each. Without a root the lists were not imported,
    // and $(DELPHI) and $(BDS) name nothing to look for.
    const std::vector<std::string> packages =
        system_.packages.IsFullPath(InstallationRootOf(item.AppPath()))
            ? system_.checks.MissingPackages(item)
            : std::vector<std::string>();
    std::vector<std::string> shown;
    for (const std::string& path : packages) {
        steps_->Record(path, true, "注意：已注册，但本机上没有此文件");
        shown.push_back(ShownPath(path));
    }
    if (!shown.empty()) {
        report_.AddNotice(NamedList(ShownPath(item.DelphiName()) + texts::kMissingPackages, shown));
    }
    if (item.VersionKey().empty() || !system_.store.FileExists(set.GetItList())) {
        return;
    }
    const std::vector<GetItPackage> getIt = NotInstalled(
        system_.store.ReadGetItList(set.GetItList()), system_.checks.InstalledGetItPackages(item));
    if (getIt.empty()) {
        return;
    }
    // The command line installs them all, however many the notice names.
    shown = {ShownPath(GetItInstallCommand(getIt))};
    for (const GetItPackage& package : getIt) {
        steps_->Record(set.GetItList(), true, "注意：GetIt包未安装：" + AnsiToUtf8(package.id));
        shown.push_back(ShownPath(GetItPackageText(package)));
    }
    report_.AddNotice(NamedList(ShownPath(item.DelphiName()) + texts::kMissingGetIt, shown));
}

void Commands::ImportRewritten(const std::string& file, const std::string& oldRoot,
                               const std::string& newRoot) {
    const std::string copy = steps_->Logged(
        file, [&] { return system_.registry.RewrittenCopy(file, oldRoot, newRoot); });
    steps_->Record(file, true,
                   "完成，根目录 " + AnsiToUtf8(oldRoot) + " → " + AnsiToUtf8(newRoot) + "，写入 " +
                       AnsiToUtf8(copy));
    ImportRegistryFile(copy);
    system_.registry.RemoveCopy(copy);
}

void Commands::RestoreSystemFolder() {
    const std::string archive = folder_.SystemFolder().PackageArchive();
    if (!system_.store.FileExists(archive)) {
        return;
    }
    const std::string folder = system_.packages.SystemPackageFolder();
    if (PackageFolderAccepted(kSystemFolderOwner, folder) && SystemFolderWritable(folder)) {
        SaveUndo(kSystemFolderOwner, SystemUndo(folder), archive);
        ExtractPackages(archive, folder);
    }
}

void Commands::ExtractPackages(const std::string& archive, const std::string& folder) {
    std::unique_ptr<ExtractJob> job = steps_->Logging(system_.jobs.NewExtractJob(), archive);
    Wire(*job, texts::kRestoreFailed);
    job->SetArchiveName(archive);
    job->SetDestFolder(folder);
    const bool restored = job->Execute();
    NoteSkippedFiles(*job);
    if (!restored && job->Skipped().empty()) {
        report_.AddFailure(texts::kRestoreJobFailed + ShownPath(archive));
    }
}

void Commands::ImportRegistryFile(const std::string& regFile) {
    const std::string subject = "Regedit.exe /s \"" + regFile + "\"";
    const std::string problem =
        steps_->Logged(subject, [&] { return system_.registry.ImportFile(regFile); });
    steps_->Record(subject, problem.empty(), problem.empty() ? "完成" : "失败：" + problem);
    if (!problem.empty()) {
        report_.AddFailure(texts::kImportFailed + problem);
    }
}

void Commands::UndoInstallation(const TDelphiItem& item) {
    if (!VersionFolderAccepted(item)) {
        return;
    }
    UndoOne(item.DelphiName(), InstallationUndo(item), false);
}

void Commands::UndoSystemFolder() {
    const std::string folder = system_.packages.SystemPackageFolder();
    const UndoTarget target = SystemUndo(folder);
    // Only a set the last restore left has a step to leave out.
    if (LastRestoreSet(target) && !SystemFolderWritable(folder)) {
        return;
    }
    // No set of the system folder: the last restore did not reach it.
    UndoOne(kSystemFolderOwner, target, true);
}

UndoTarget Commands::InstallationUndo(const TDelphiItem& item) const {
    return {folder_.Installation(item.Version()).UndoSet(),
            item.BplPath(),
            item.KnownPackagesKey(),
            item.LibraryKey(),
            item.VersionKey(),
            item.BplPath64()};
}

UndoTarget Commands::SystemUndo(const std::string& systemFolder) const {
    return {folder_.SystemFolder().UndoSet(), systemFolder, "", ""};
}

std::optional<UndoRecord> Commands::LastRestoreSet(const UndoTarget& target) {
    if (!previousRestore_) {
        return std::nullopt;
    }
    std::optional<UndoRecord> record = system_.undo.Read(target.undoSet, target);
    if (!record || record->stamp.restore != previousRestore_->restore) {
        return std::nullopt;
    }
    return record;
}

void Commands::SaveUndo(const std::string& owner, const UndoTarget& target,
                        const std::string& archive) {
    const std::string& folder = target.undoSet.Folder();
    // The last restore failed part way: the state it left is half-changed, and its set, made
    // before it, is the only way back to what the user had. It stays, and goes to this restore.
    if (previousRestore_ && !previousRestore_->complete) {
        if (const auto kept = LastRestoreSet(target)) {
            steps_->Logged(folder, [&] { system_.undo.KeepFor(target.undoSet, restoreMark_); });
            steps_->Record(folder, true, "完成，保留了上次未完成的还原之前的撤销信息");
            report_.AddNotice(ShownPath(owner) + texts::kUndoSetKeptBefore + kept->stamp.made +
                              texts::kUndoSetKeptAfter);
            ++undoSets_;
            return;
        }
    }
    steps_->Logged(folder, [&] {
        system_.undo.Save(target, archive, {restoreMark_, restoreMade_, false});
    });
    steps_->Record(folder, true, "完成，已保存撤销信息");
    ++undoSets_;
}

void Commands::UndoOne(const std::string& owner, const UndoTarget& target, bool quietWhenNone) {
    const std::string& folder = target.undoSet.Folder();
    const std::optional<UndoRecord> record = LastRestoreSet(target);
    if (!record) {
        if (!quietWhenNone) {
            steps_->Record(folder, true, UndoOutcomeText(UndoOutcome::NothingSaved));
            NoteUndo(owner, UndoOutcome::NothingSaved, "");
        }
        return;
    }
    std::string problem;
    const UndoOutcome outcome =
        steps_->Logged(folder, [&] { return system_.undo.Apply(*record, problem); });
    steps_->Record(folder, outcome != UndoOutcome::Failed,
                   UndoOutcomeText(outcome) + (outcome == UndoOutcome::Failed ? problem : ""));
    if (outcome == UndoOutcome::Done) {
        ++undoSets_;
    }
    NoteUndo(owner, outcome, problem);
}

void Commands::NoteUndo(const std::string& owner, UndoOutcome outcome, const std::string& problem) {
    if (outcome == UndoOutcome::NothingSaved) {
        report_.AddFailure(ShownPath(owner) + texts::kNothingToUndo);
    } else if (outcome == UndoOutcome::Failed) {
        report_.AddFailure(ShownPath(owner) + texts::kUndoFailed + problem);
    }
}

bool Commands::SystemFolderWritable(const std::string& folder) {
    if (systemFolderWritable_) {
        return true;
    }
    report_.AddFailure(std::string(kSystemFolderTitle) + " " + ShownPath(folder) +
                       texts::kNoRightsSkipped);
    report_.AddSkippedStep({folder, StepSkipCause::NoRights});
    steps_->Record(folder, false, "跳过：没有写入权限");
    return false;
}

void Commands::Wire(ArchiveJob& job, const char* failedText) {
    job.SetOnProgress([this](TObject*, int32_t percent) { progress_->Percent(percent); });
    job.SetOnFile([this](const std::string& file) { progress_->AtFile(file); });
    job.SetOnComplete({});
    job.SetOnError([this, failedText](TObject*) { progress_->JobFailed(failedText); });
}

void Commands::NoteSkippedFiles(const ArchiveJob& job) {
    for (const TJobSkip& file : job.Skipped()) {
        report_.AddSkipped(file);
    }
}

bool Commands::VersionFolderAccepted(const TDelphiItem& item) {
    if (IsVersionFolderName(item.Version())) {
        return true;
    }
    report_.AddFailure(ShownPath(item.DelphiName()) + texts::kBadVersionBefore +
                       ShownPath(item.Version()) + texts::kBadVersionAfter);
    return false;
}

bool Commands::PackageFolderAccepted(const std::string& owner, const std::string& folder) {
    if (system_.packages.IsFullPath(folder)) {
        return true;
    }
    steps_->Record(folder, false, "失败：包文件夹不是完整路径");
    report_.AddFailure(ShownPath(owner) + texts::kNoPackageFolderBefore + ShownPath(folder) +
                       texts::kNoPackageFolderAfter);
    return false;
}

bool Commands::InstallationPackageFolderAccepted(const TDelphiItem& item,
                                                 const std::string& folder) {
    // A name that could not be expanded is said first: "$(NAME)\Bpl" is no full path either,
    // but what the user has to mend is the name.
    if (HoldsUnexpandedMacro(folder)) {
        steps_->Record(folder, false, "失败：包文件夹设置含有无法展开的名称");
        report_.AddFailure(ShownPath(item.DelphiName()) + texts::kUnexpandedFolderBefore +
                           ShownPath(folder) + texts::kUnexpandedFolderAfter);
        return false;
    }
    if (!PackageFolderAccepted(item.DelphiName(), folder)) {
        return false;
    }
    const char* before = nullptr;
    switch (RiskOfPackageFolder(folder, system_.packages.WindowsFolder())) {
    case PackageFolderRisk::None:
        return true;
    case PackageFolderRisk::DriveRoot:
        before = texts::kRiskyFolderDriveRoot;
        break;
    case PackageFolderRisk::Share:
        before = texts::kRiskyFolderShare;
        break;
    case PackageFolderRisk::InsideWindows:
        before = texts::kRiskyFolderWindows;
        break;
    }
    report_.AddFailure(ShownPath(item.DelphiName()) + before + ShownPath(folder) +
                       texts::kRiskyFolderAfter);
    return false;
}

bool Commands::ExportKey(const TDelphiItem& item, const TSavedKey& saved, const BackupSet& staging,
                         const BackupSet& set) {
    const std::string key = SavedKeyPath(item, saved);
    const std::string file = staging.KeyFile(saved);
    const std::string shownFile = set.KeyFile(saved);
    try {
        steps_->Logged(key, [&] { system_.registry.ExportKey(key, file, saved.replacedWhole); });
    } catch (const ERegistryException&) {
        // The earlier export in the file stays as it was; the rest of this installation's
        // backup is left too, so its files stay one consistent set.
        report_.AddFailure(ShownPath(item.DelphiName()) + "：" + texts::kExportFailed +
                           "HKEY_CURRENT_USER\\" + ShownPath(key));
        return false;
    }
    // The export passes over a file it cannot create.
    if (!system_.store.FileExists(file)) {
        steps_->Record(key, false, "失败：无法创建 " + AnsiToUtf8(file));
        report_.AddFailure(ShownPath(item.DelphiName()) + texts::kCannotWriteBackupFile +
                           ShownPath(file));
        return false;
    }
    steps_->Record(key, true, "完成，导出到 " + AnsiToUtf8(shownFile));
    return true;
}

bool Commands::HasBackup(const TDelphiItem& item) const {
    return IsVersionFolderName(item.Version()) &&
           system_.store.HasBackup(folder_.Installation(item.Version()));
}

bool Commands::HasUndoSet(const TDelphiItem& item) {
    previousRestore_ = system_.undo.ReadLast(folder_);
    return IsVersionFolderName(item.Version()) && LastRestoreSet(InstallationUndo(item));
}

CommandReport Commands::List(const Selection& selection) {
    StepLog steps(log_, "list");
    CommandReport report;
    for (int i = 0; i < selection.Count(); ++i) {
        const TDelphiItem* item = selection.Selected(i);
        if (item == nullptr) {
            continue;
        }
        const bool usable = IsVersionFolderName(item->Version());
        const BackupSet set = folder_.Installation(usable ? item->Version() : "?");
        const size_t missing = system_.checks.MissingPackages(*item).size();
        const InstallationDescription description =
            DescribeInstallation(*item, usable ? &set : nullptr, missing);
        for (const std::string& line : description.lines) {
            report.AddLine(line);
        }
        report.AddInstallation(
            {item->DelphiName(), item->Version(), InstallationRootOf(item->AppPath()),
             item->BplPath(), static_cast<int>(description.packageFiles), description.backupExists,
             description.backupTime, static_cast<int>(missing)});
        steps.SetInstallation(item->DelphiName());
        steps.Record(item->BplPath(), true, "完成，" + description.lines.back().substr(2));
    }
    report.CountSteps(steps.Steps(), steps.FailedSteps());
    return report;
}

void Commands::AddCheckLine(const std::string& owner, const std::string& path, bool ok,
                            const std::string& finding) {
    report_.AddLine(std::string(ok ? "  正常 " : "  错误 ") + AnsiToUtf8(path) + "：" + finding);
    report_.AddCheckedFile({owner, path, ok, finding});
    steps_->Record(path, ok, finding);
    if (!ok) {
        report_.AddFailure(AnsiToUtf8(path) + "：" + finding);
    }
}

CommandReport Commands::Verify(const Selection& selection) {
    StepLog steps(log_, "verify");
    report_ = CommandReport();
    steps_ = &steps;
    for (int i = 0; i < selection.Count(); ++i) {
        const TDelphiItem* item = selection.Selected(i);
        if (item == nullptr || !IsVersionFolderName(item->Version())) {
            continue;
        }
        steps.SetInstallation(item->DelphiName());
        report_.AddLine(AnsiToUtf8(item->DelphiName()) + "：");
        for (const FileCheck& check : VerifyBackup(folder_.Installation(item->Version()))) {
            AddCheckLine(item->DelphiName(), check.path, check.ok, check.finding);
        }
    }
    steps.SetInstallation(kSystemFolderLogName);
    const std::vector<FileCheck> system = VerifySystemBackup(folder_.SystemFolder());
    if (!system.empty()) {
        report_.AddLine(std::string(kSystemFolderTitle) + "：");
        for (const FileCheck& check : system) {
            AddCheckLine(kSystemFolderOwner, check.path, check.ok, check.finding);
        }
    }
    report_.CountSteps(steps.Steps(), steps.FailedSteps());
    steps_ = nullptr;
    return std::move(report_);
}

namespace {

// A place's heading and its changes, as /diff prints them, each change also as a record of its
// owner (system text); how many changes.
size_t AddChanges(CommandReport& report, const std::string& owner, const std::string& title,
                  const std::vector<std::string>& changes) {
    report.AddLine(title + "：" + (changes.empty() ? kNoChange : ""));
    for (const std::string& line : changes) {
        report.AddLine("  " + line);
        report.AddChange({owner, line});
    }
    return changes.size();
}

} // namespace

size_t Commands::AddInstallationChanges(CommandReport& report, const TDelphiItem& item,
                                        const BackupSet& set) {
    const size_t changes = AddChanges(report, item.DelphiName(), AnsiToUtf8(item.DelphiName()),
                                      system_.previews.InstallationChanges(item, set));
    for (const std::string& line : system_.previews.InstallationFindings(item, set)) {
        report.AddLine("  " + line);
        report.AddFinding({item.DelphiName(), line});
    }
    return changes;
}

size_t Commands::AddSystemFolderChanges(CommandReport& report) {
    return AddChanges(report, kSystemFolderOwner, kSystemFolderTitle,
                      system_.previews.SystemFolderChanges(folder_.SystemFolder(),
                                                           system_.packages.SystemPackageFolder()));
}

CommandReport Commands::Diff(const TDelphiItem& item) {
    StepLog steps(log_, "diff");
    steps.SetInstallation(item.DelphiName());
    CommandReport report;
    if (!IsVersionFolderName(item.Version())) {
        report.MarkNothingDone();
        report.AddLine(ShownPath(item.DelphiName()) + texts::kBadVersionBefore +
                       ShownPath(item.Version()) + texts::kBadVersionAfter);
        return report;
    }
    const BackupSet set = folder_.Installation(item.Version());
    size_t changes = 0;
    try {
        changes = AddInstallationChanges(report, item, set);
        changes += AddSystemFolderChanges(report);
    } catch (const std::exception& error) {
        report = CommandReport();
        report.AddLine("错误：" + AnsiToUtf8(error.what()));
        steps.Record(set.Folder(), false, "失败：" + AnsiToUtf8(error.what()));
        report.MarkNothingDone();
        return report;
    }
    steps.Record(set.Folder(), true, "完成，" + std::to_string(changes) + " 项更改");
    report.CountSteps(steps.Steps(), steps.FailedSteps());
    return report;
}

CommandReport Commands::PreviewRestore(const Selection& selection) {
    StepLog steps(log_, "preview");
    CommandReport report;
    // A refused installation counts as something to show: the restore names it too.
    size_t shown = 0;
    std::string where = folder_.Root();
    try {
        const int count = selection.Count();
        for (int i = 0; i < count; ++i) {
            const TDelphiItem* item = selection.Selected(i);
            if (item == nullptr) {
                continue;
            }
            steps.SetInstallation(item->DelphiName());
            if (!IsVersionFolderName(item->Version())) {
                report.AddLine(ShownPath(item->DelphiName()) + texts::kBadVersionBefore +
                               ShownPath(item->Version()) + texts::kBadVersionAfter);
                ++shown;
                continue;
            }
            const BackupSet set = folder_.Installation(item->Version());
            // The restore names it too, and restores nothing of it.
            if (!system_.store.HasBackup(set)) {
                report.AddLine(ShownPath(item->DelphiName()) + texts::kNoBackupToRestore);
                ++shown;
                continue;
            }
            where = set.Folder();
            const size_t changes = AddInstallationChanges(report, *item, set);
            steps.Record(where, true, "完成，" + std::to_string(changes) + " 项更改");
            shown += changes;
        }
        steps.SetInstallation(kSystemFolderLogName);
        where = folder_.SystemFolder().Folder();
        const size_t changes = AddSystemFolderChanges(report);
        steps.Record(where, true, "完成，" + std::to_string(changes) + " 项更改");
        shown += changes;
    } catch (...) {
        const std::string error = CurrentErrorText();
        steps.Record(where, false, "失败：" + AnsiToUtf8(error));
        report = CommandReport();
        report.AddFailure(AnsiToUtf8(error));
        report.SetStoppedBy(error);
        report.MarkNothingDone();
    }
    if (shown == 0 && !report.NothingDone()) {
        // Nothing would change; what a restore would leave missing is still worth telling.
        const std::vector<PreviewedChange> findings = report.Findings();
        report = CommandReport();
        std::string owner;
        for (const PreviewedChange& finding : findings) {
            if (finding.owner != owner || owner.empty()) {
                owner = finding.owner;
                report.AddInformation(ShownPath(owner) + "：");
            }
            report.AddInformation("  " + finding.text);
        }
    }
    report.CountSteps(steps.Steps(), steps.FailedSteps());
    return report;
}

} // namespace bk
