// The main window's logic: start-up, the version list, the job callbacks, and the two commands.
#include "app/frm_main.h"

#include "app/shell_texts.h"
#include "catalogue/parent_path.h"

namespace bk {

namespace {

const char kIdeWindowClass[] = "TAppBuilder";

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
    for (int i = 0; i < DelphiList->Count(); ++i)
        view_.AddVersionEntry(DelphiList->Items(i)->DelphiName());
    if (view_.VersionEntryCount() == 0) {
        view_.SetCommandButtonsEnabled(false);
        view_.SetGroupCaption(texts::kNoDelphiFound);
    }
}

bool TfrmMain::HasCheckedVersion() const {
    int count = view_.VersionEntryCount();
    for (int i = 0; i < count; ++i) {
        if (view_.IsVersionEntryTicked(i))
            return true;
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
    auto finish = [this] {
        view_.ShowMessage(texts::kTaskDone, texts::kHintTitle, MessageIcon::Information,
                          MessageButtons::Ok);
        view_.SetCommandButtonsEnabled(true);
    };
    try {
        // The count is taken once; each tick is read only when the loop reaches its entry.
        int count = view_.VersionEntryCount();
        for (int i = 0; i < count; ++i) {
            if (!view_.IsVersionEntryTicked(i))
                continue;
            if (TDelphiItem* item = FindDelphiItem(view_.VersionEntryText(i))) {
                services_.InstallationStarting(item);
                handleOne(*item);
            }
        }
        services_.InstallationStarting(nullptr);
        handleSystem();
    } catch (...) {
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
    RunCommand([this](const TDelphiItem& item) { UndoInstallation(item); },
               [this] {
                   std::string problem;
                   if (services_.UndoSystemRestore(SystemPackageFolder(), problem) ==
                       UndoOutcome::Failed)
                       view_.ShowMessage(texts::kUndoFailed, texts::kHintTitle, MessageIcon::Error,
                                         MessageButtons::Ok);
               });
}

void TfrmMain::UndoInstallation(const TDelphiItem& item) {
    std::string problem;
    switch (services_.UndoRestore(item, problem)) {
    case UndoOutcome::Done:
        break;
    case UndoOutcome::NothingSaved:
        view_.ShowMessage(texts::kNothingToUndo, texts::kHintTitle, MessageIcon::Information,
                          MessageButtons::Ok);
        break;
    case UndoOutcome::Failed:
        view_.ShowMessage(texts::kUndoFailed, texts::kHintTitle, MessageIcon::Error,
                          MessageButtons::Ok);
        break;
    }
}

void TfrmMain::BackUpInstallation(const TDelphiItem& item) {
    services_.ExportRegKey(item.KnownPackagesKey(),
                           services_.GetBackupPath(item.Version()) + "KnownPackages.reg");
    services_.ExportRegKey(item.LibraryKey(),
                           services_.GetBackupPath(item.Version()) + "SearchPath.reg");
    services_.WriteRootPath(item.Version(), GetParentPath(ExtractFilePath(item.AppPath())));

    ArchivePackages(item.BplPath(), services_.GetBackupPath(item.Version()) + "Bpl.dat");
}

void TfrmMain::BackUpSystemFolder() {
    ArchivePackages(SystemPackageFolder(), services_.GetBackupPath("") + "System32Bpl.dat");
}

void TfrmMain::ArchivePackages(const std::string& folder, const std::string& archive) {
    std::unique_ptr<CompressJob> job = services_.NewCompressJob();
    Wire(*job, &TfrmMain::BackupError);
    job->SetFiles(services_.GetFileList(folder, ".Bpl"));
    job->SetSourceFolder(folder);
    job->SetArchiveName(archive);
    job->Execute();
}

void TfrmMain::RestoreInstallation(const TDelphiItem& item) {
    services_.SaveUndoSet(item, services_.GetBackupPath(item.Version()) + "Bpl.dat");
    std::string knownFile = services_.GetBackupPath(item.Version()) + "KnownPackages.reg";
    std::string libraryFile = services_.GetBackupPath(item.Version()) + "SearchPath.reg";
    std::string oldRoot = services_.ReadRootPath(item.Version());
    std::string newRoot = GetParentPath(ExtractFilePath(item.AppPath()));
    services_.ReplaceRootPath(knownFile, oldRoot, newRoot);
    StartRegistryImport(knownFile);
    StartRegistryImport(libraryFile);

    ExtractPackages(services_.GetBackupPath(item.Version()) + "Bpl.dat", item.BplPath());
}

void TfrmMain::RestoreSystemFolder() {
    std::string archive = services_.GetBackupPath("") + "System32Bpl.dat";
    if (!services_.FileExists(archive))
        return;
    services_.SaveSystemUndoSet(archive, SystemPackageFolder());
    ExtractPackages(archive, SystemPackageFolder());
}

void TfrmMain::ExtractPackages(const std::string& archive, const std::string& folder) {
    std::unique_ptr<ExtractJob> job = services_.NewExtractJob();
    Wire(*job, &TfrmMain::RestoreError);
    job->SetArchiveName(archive);
    job->SetDestFolder(folder);
    job->Execute();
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
    if (regFile.find('"') != std::string::npos)
        return;
    services_.StartProcess("Regedit.exe /s \"" + regFile + "\"");
}

} // namespace bk
