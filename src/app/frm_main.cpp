// The main window's logic: start-up, the version list, the job callbacks, and the two commands.
#include "app/frm_main.h"

#include "app/backup_store.h"
#include "app/path_helpers.h"
#include "app/shell_texts.h"
#include "catalogue/installation_probe.h"
#include "platform/registry.h"

namespace bk {

namespace {

const char kIdeWindowClass[] = "TAppBuilder";
// The owner of the system folder's packages, as the report names it.
const char kSystemFolderOwner[] = "System32";

} // namespace

TfrmMain::TfrmMain(MainView& view, ShellServices& services) : view_(view), services_(services) {}

TfrmMain::~TfrmMain() {
    FormDestroy();
}

void TfrmMain::FormCreate() {
    if (!services_.DebuggerPresent()) {
        while (services_.WindowClassExists(kIdeWindowClass)) {
            MessageAnswer answer =
                view_.ShowMessage(texts::kCloseDelphiFirst, texts::kAskTitle, MessageIcon::Question,
                                  MessageButtons::RetryCancel);
            if (answer != MessageAnswer::Retry) {
                view_.Terminate();
                return;
            }
        }
    }
    DelphiList = std::make_unique<TDelphiList>();
    LoadVersionList();
}

void TfrmMain::FormDestroy() {
    DelphiList.reset();
}

void TfrmMain::LoadVersionList() {
    services_.DetectDelphiVersions(DelphiList.get());
    for (int i = 0; i < DelphiList->Count(); ++i) {
        view_.AddVersionEntry(DelphiList->Items(i)->DelphiName());
    }
    if (view_.VersionEntryCount() == 0) {
        view_.SetCommandButtonsEnabled(false);
        view_.SetGroupCaption(texts::kNoDelphiFound);
    }
}

bool TfrmMain::HasCheckedVersion() const {
    int count = view_.VersionEntryCount();
    for (int i = 0; i < count; ++i) {
        if (view_.IsVersionEntryTicked(i)) {
            return true;
        }
    }
    return false;
}

TDelphiItem* TfrmMain::FindDelphiItem(const std::string& name) const {
    return DelphiList ? DelphiList->FindByName(name) : nullptr;
}

void TfrmMain::ZipProgress(const void*, int percent) {
    view_.SetGaugeProgress(percent);
}

void TfrmMain::JobComplete(const void*, int) {}

void TfrmMain::BackupError(const void*) {
    view_.ShowMessage(texts::kBackupFailed, texts::kHintTitle, MessageIcon::Error,
                      MessageButtons::Ok);
}

void TfrmMain::RestoreError(const void*) {
    view_.ShowMessage(texts::kRestoreFailed, texts::kHintTitle, MessageIcon::Error,
                      MessageButtons::Ok);
}

void TfrmMain::Wire(ArchiveJob& job, void (TfrmMain::*onError)(const void*)) {
    job.SetOnProgress([this](const void* sender, int percent) { ZipProgress(sender, percent); });
    job.SetOnComplete([this](const void* sender, int count) { JobComplete(sender, count); });
    job.SetOnError([this, onError](const void* sender) { (this->*onError)(sender); });
}

template <class PerItem, class Once>
void TfrmMain::RunCommand(PerItem handleOne, Once handleSystem) {
    if (!HasCheckedVersion()) {
        view_.ShowMessage(texts::kSelectAVersion, texts::kHintTitle, MessageIcon::Information,
                          MessageButtons::Ok);
        return;
    }
    view_.SetCommandButtonsEnabled(false);
    report_ = CommandReport();
    auto finish = [this] {
        view_.ShowMessage(report_.ClosingText(), texts::kHintTitle, report_.ClosingIcon(),
                          MessageButtons::Ok);
        view_.SetCommandButtonsEnabled(true);
    };
    try {
        // The count is taken once; each tick is read only when the loop reaches its entry.
        int count = view_.VersionEntryCount();
        for (int i = 0; i < count; ++i) {
            if (!view_.IsVersionEntryTicked(i)) {
                continue;
            }
            if (TDelphiItem* item = FindDelphiItem(view_.VersionEntryText(i))) {
                services_.InstallationStarting(item);
                handleOne(*item);
            }
        }
        services_.InstallationStarting(nullptr);
        handleSystem();
    } catch (...) {
        // What came after the error was not done: the closing message must not say "done".
        report_.AddFailure(texts::kCommandStopped);
        finish();
        throw;
    }
    finish();
}

void TfrmMain::BtnBackupClick() {
    services_.CommandStarting("backup");
    RunCommand([this](const TDelphiItem& item) { BackUpInstallation(item); },
               [this] { BackUpSystemFolder(); });
}

void TfrmMain::BtnRevertClick() {
    services_.CommandStarting("restore");
    RunCommand([this](const TDelphiItem& item) { RestoreInstallation(item); },
               [this] { RestoreSystemFolder(); });
}

void TfrmMain::UndoLastRestore() {
    services_.CommandStarting("undo");
    RunCommand(
        [this](const TDelphiItem& item) {
            std::string problem;
            NoteUndo(item.DelphiName(), services_.UndoRestore(item, problem), problem);
        },
        [this] {
            std::string problem;
            const UndoOutcome outcome = services_.UndoSystemRestore(SystemPackageFolder(), problem);
            // No undo set of the system folder: no restore reached it.
            if (outcome != UndoOutcome::NothingSaved) {
                NoteUndo(kSystemFolderOwner, outcome, problem);
            }
        });
}

void TfrmMain::NoteUndo(const std::string& owner, UndoOutcome outcome, const std::string& problem) {
    if (outcome == UndoOutcome::NothingSaved) {
        report_.AddFailure(ShownPath(owner) + texts::kNothingToUndo);
    } else if (outcome == UndoOutcome::Failed) {
        report_.AddFailure(ShownPath(owner) + texts::kUndoFailed + ShownPath(problem));
    }
}

void TfrmMain::BackUpInstallation(const TDelphiItem& item) {
    if (!VersionFolderAccepted(item)) {
        return;
    }
    if (!ExportKey(item, item.KnownPackagesKey(),
                   services_.GetBackupPath(item.Version()) + "KnownPackages.reg") ||
        !ExportKey(item, item.LibraryKey(),
                   services_.GetBackupPath(item.Version()) + "SearchPath.reg")) {
        return;
    }
    services_.WriteRootPath(item.Version(), InstallationRootOf(item.AppPath()));

    if (PackageFolderAccepted(item.DelphiName(), item.BplPath())) {
        ArchivePackages(item.BplPath(), services_.GetBackupPath(item.Version()) + "Bpl.dat");
    }
}

void TfrmMain::BackUpSystemFolder() {
    const std::string folder = SystemPackageFolder();
    if (PackageFolderAccepted(kSystemFolderOwner, folder)) {
        ArchivePackages(folder, services_.GetBackupPath("") + "System32Bpl.dat");
    }
}

void TfrmMain::ArchivePackages(const std::string& folder, const std::string& archive) {
    std::unique_ptr<CompressJob> job = services_.NewCompressJob();
    Wire(*job, &TfrmMain::BackupError);
    job->SetFiles(services_.GetFileList(folder, ".Bpl"));
    job->SetSourceFolder(folder);
    job->SetArchiveName(archive);
    const bool saved = job->Execute();
    if (!job->DamagedArchiveKeptAs().empty()) {
        report_.AddNotice(texts::kDamagedKeptBefore + ShownPath(job->DamagedArchiveKeptAs()) +
                          texts::kDamagedKeptAfter);
    }
    NoteSkippedFiles(*job);
    if (job->VerifyFailed()) {
        report_.AddFailure(texts::kBackupNotVerified + ShownPath(archive));
    } else if (!saved && job->Skipped().empty()) {
        report_.AddFailure(texts::kBackupJobFailed + ShownPath(archive));
    }
}

void TfrmMain::RestoreInstallation(const TDelphiItem& item) {
    if (!VersionFolderAccepted(item)) {
        return;
    }
    // Before anything changes: what the restore replaces, so that it can be undone. Without a
    // usable package folder no file is restored, so none is saved either.
    services_.SaveUndoSet(item, services_.IsFullPath(item.BplPath())
                                    ? services_.GetBackupPath(item.Version()) + "Bpl.dat"
                                    : std::string());
    std::string knownFile = services_.GetBackupPath(item.Version()) + "KnownPackages.reg";
    std::string libraryFile = services_.GetBackupPath(item.Version()) + "SearchPath.reg";
    std::string oldRoot = services_.ReadRootPath(item.Version());
    std::string newRoot = InstallationRootOf(item.AppPath());
    // The saved list is rewritten into a copy: the backup itself stays as it was saved, so a
    // later restore to yet another place starts again from the root Config.dat records. A
    // root that is unknown now (no App value) would rewrite every package path into a
    // relative one; that list is not imported.
    if (!oldRoot.empty() && !services_.IsFullPath(newRoot)) {
        report_.AddFailure(ShownPath(item.DelphiName()) + texts::kUnknownRoot);
    } else {
        StartRegistryImport(services_.ReplaceRootPathInTempCopy(knownFile, oldRoot, newRoot));
    }
    StartRegistryImport(libraryFile);

    if (PackageFolderAccepted(item.DelphiName(), item.BplPath())) {
        ExtractPackages(services_.GetBackupPath(item.Version()) + "Bpl.dat", item.BplPath());
    }
}

void TfrmMain::RestoreSystemFolder() {
    std::string archive = services_.GetBackupPath("") + "System32Bpl.dat";
    if (!services_.FileExists(archive)) {
        return;
    }
    const std::string folder = SystemPackageFolder();
    if (PackageFolderAccepted(kSystemFolderOwner, folder)) {
        services_.SaveSystemUndoSet(archive, folder);
        ExtractPackages(archive, folder);
    }
}

void TfrmMain::ExtractPackages(const std::string& archive, const std::string& folder) {
    std::unique_ptr<ExtractJob> job = services_.NewExtractJob();
    Wire(*job, &TfrmMain::RestoreError);
    job->SetArchiveName(archive);
    job->SetDestFolder(folder);
    const bool restored = job->Execute();
    NoteSkippedFiles(*job);
    if (!restored && job->Skipped().empty()) {
        report_.AddFailure(texts::kRestoreJobFailed + ShownPath(archive));
    }
}

void TfrmMain::NoteSkippedFiles(const ArchiveJob& job) {
    for (const SkippedFile& file : job.Skipped()) {
        report_.AddSkipped(file);
    }
}

bool TfrmMain::VersionFolderAccepted(const TDelphiItem& item) {
    if (IsVersionFolderName(item.Version())) {
        return true;
    }
    report_.AddFailure(ShownPath(item.DelphiName()) + texts::kBadVersionBefore +
                       ShownPath(item.Version()) + texts::kBadVersionAfter);
    return false;
}

bool TfrmMain::PackageFolderAccepted(const std::string& owner, const std::string& folder) {
    if (services_.IsFullPath(folder)) {
        return true;
    }
    report_.AddFailure(ShownPath(owner) + texts::kNoPackageFolderBefore + ShownPath(folder) +
                       texts::kNoPackageFolderAfter);
    return false;
}

bool TfrmMain::ExportKey(const TDelphiItem& item, const std::string& key, const std::string& file) {
    try {
        services_.ExportRegKey(key, file);
        return true;
    } catch (const ERegistryException&) {
        // The earlier export in the file stays as it was; the rest of this installation's
        // backup is left too, so its files stay one consistent set.
        report_.AddFailure(ShownPath(item.DelphiName()) + "：" + texts::kExportFailed +
                           "HKEY_CURRENT_USER\\" + ShownPath(key));
        return false;
    }
}

std::string TfrmMain::SystemPackageFolder() {
    // The IDEs are 32-bit programs: the packages they put in the system folder are where
    // Windows shows 32-bit programs that folder (SysWOW64 on 64-bit Windows), not in the one
    // this 64-bit program sees under that name.
    return services_.ThirtyTwoBitView(services_.ExpandEnvPath(texts::kSystemFolder));
}

void TfrmMain::StartRegistryImport(const std::string& regFile) {
    // The path is quoted on the command line; a quote inside it would end the quoting early and
    // hand the rest to the registry editor as switches. No Windows file name holds one.
    if (regFile.find('"') != std::string::npos) {
        return;
    }
    services_.StartProcess("Regedit.exe /s \"" + regFile + "\"");
}

} // namespace bk
