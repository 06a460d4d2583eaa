// The main window's logic: the start-up check, the version list, the backup and restore commands.
#pragma once

#include "app/command_report.h"
#include "app/main_view.h"
#include "app/shell_services.h"

#include <memory>
#include <string>

namespace bk {

class TfrmMain {
public:
    TfrmMain(MainView& view, ShellServices& services);
    ~TfrmMain();
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // Refuses to go on while an IDE window is open (unless debugged), then lists the versions.
    void FormCreate();
    void FormDestroy();
    void LoadVersionList();

    bool HasCheckedVersion() const;
    // The record whose shown name equals name, ASCII letters compared case-insensitively.
    TDelphiItem* FindDelphiItem(const std::string& name) const;

    // Job callbacks.
    void ZipProgress(const void* sender, int percent);
    void JobComplete(const void* sender, int fileCount);
    void BackupError(const void* sender);
    void RestoreError(const void* sender);

    // The commands. Each ends with the message its report makes: the plain completion text,
    // or what failed and which files were left out. An error that escapes the guarded part
    // leaves them after that message (which then says the command stopped) and the re-enabled
    // buttons; the caller's error handler then shows its text.
    void BtnBackupClick();
    void BtnRevertClick();
    // Puts the ticked installations, then the system folder, back as they were before the last
    // restore (the system menu's "撤销上次还原"); shaped like the two commands.
    void UndoLastRestore();

    // What the running or the last command did.
    const CommandReport& LastReport() const { return report_; }

    bool ListCreated() const { return DelphiList != nullptr; }

private:
    void BackUpInstallation(const TDelphiItem& item);
    void BackUpSystemFolder();
    void RestoreInstallation(const TDelphiItem& item);
    void RestoreSystemFolder();
    void NoteUndo(const std::string& owner, UndoOutcome outcome, const std::string& problem);
    std::string SystemPackageFolder();
    // Every package file of the folder into the archive, and back.
    void ArchivePackages(const std::string& folder, const std::string& archive);
    void ExtractPackages(const std::string& archive, const std::string& folder);
    void StartRegistryImport(const std::string& regFile);
    void Wire(ArchiveJob& job, void (TfrmMain::*onError)(const void*));
    // Checks that leave a step out, and say so in the report, rather than let it act on the
    // wrong place: a version text that cannot name a folder inside Backup\, a package folder
    // that is not a full path (empty, relative, or below the current drive's root).
    bool VersionFolderAccepted(const TDelphiItem& item);
    bool PackageFolderAccepted(const std::string& owner, const std::string& folder);
    // A registry export into the backup; false (and a failed step) when the key cannot be read.
    bool ExportKey(const TDelphiItem& item, const std::string& key, const std::string& file);
    void NoteSkippedFiles(const ArchiveJob& job);
    // Runs the ticked entries through handleOne, then the system folder once; always ends with
    // the completion message and enabled buttons.
    template <class PerItem, class Once> void RunCommand(PerItem handleOne, Once handleSystem);

    MainView& view_;
    ShellServices& services_;
    // Absent until FormCreate gets past the IDE check; never rebuilt afterwards.
    std::unique_ptr<TDelphiList> DelphiList;
    CommandReport report_;
};

} // namespace bk
