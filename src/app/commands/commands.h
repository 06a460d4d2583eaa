// The commands (backup, restore, undo, list, verify, diff) on the installations they are given,
// with no window: each takes a selection and a progress sink and returns its report.
#pragma once

#include "app/backup/backup_folder.h"
#include "app/commands/command_log.h"
#include "app/commands/command_report.h"
#include "app/commands/command_seams.h"
#include "catalogue/delphi_item.h"

#include <optional>
#include <string>
#include <vector>

namespace bk {

class StepLog;

// The installations a command walks. Each is looked at only when the command reaches it, so a
// window's tick boxes stay live while a command runs.
class Selection {
public:
    virtual ~Selection() = default;
    // How many places the command walks; taken once, when it starts.
    virtual int Count() const = 0;
    // The installation at index when it is selected at the moment the command reaches it;
    // null otherwise.
    virtual const TDelphiItem* Selected(int index) const = 0;
};

// A selection fixed in advance.
class ListedSelection : public Selection {
public:
    explicit ListedSelection(std::vector<const TDelphiItem*> items) : items_(std::move(items)) {}
    int Count() const override { return static_cast<int>(items_.size()); }
    const TDelphiItem* Selected(int index) const override { return items_.at(index); }

private:
    std::vector<const TDelphiItem*> items_;
};

// Where a running command tells how far it is.
class CommandProgress {
public:
    virtual ~CommandProgress() = default;
    // Of the archive being written or read: 0 to 100.
    virtual void Percent(int percent) = 0;
    // An archive job failed, told at once (UTF-8): "备份Bpl出错啦！" or "还原Bpl出错啦！".
    virtual void JobFailed(const std::string& text) = 0;
    // The command reaches an installation, or the system folder: its name as shown (UTF-8).
    virtual void Reached(const std::string& shownName) { (void)shownName; }
    // The file the archive work is at (system text): a package file read into an archive, or
    // written out of one.
    virtual void AtFile(const std::string& file) { (void)file; }
};

// What an undo would put back, asked before it runs.
struct UndoPlan {
    // Whether any selected installation, or the system folder, has a set of the last restore.
    bool anything = false;
    // When the last restore was made.
    std::string made;
    // The selected installations backed up or restored again since that restore (system text):
    // an undo would throw away what changed since, so the user is asked first.
    std::vector<std::string> changedSince;
};

class Commands {
public:
    // Every step is logged to log; the backups are below folder.
    Commands(BackupFolder folder, CommandSystem system, CommandLog& log);

    const BackupFolder& Folder() const { return folder_; }

    // Whether this process may write the system folder (a program without elevation may not):
    // when not, restore and undo leave the system folder's step out and report it as skipped for
    // lack of rights, rather than fail file by file. Writable unless told otherwise.
    void SetSystemFolderWritable(bool writable) { systemFolderWritable_ = writable; }

    // Each walks the selection, then handles the system folder once. An error that escapes a
    // step ends the walk: the report then says the command stopped and names the error.
    CommandReport Backup(const Selection& selection, CommandProgress& progress);
    CommandReport Restore(const Selection& selection, CommandProgress& progress);
    // Puts the selected installations, then the system folder, back as they were before the
    // last restore command, with the sets that command made; the report says when it was made.
    UndoPlan PlanUndo(const Selection& selection);
    CommandReport Undo(const Selection& selection, CommandProgress& progress);

    // The report's lines: what is installed and backed up; whether each backup file is sound
    // (a file that is not is a failure); what a restore would change.
    CommandReport List(const Selection& selection);
    CommandReport Verify(const Selection& selection);
    CommandReport Diff(const TDelphiItem& item);
    // What a restore of the selection would change, changing nothing: each selected
    // installation under its name with the lines Diff gives it, then the system folder once.
    // No lines at all when the restore would change nothing; what it would leave missing is then
    // the report's information, under each installation's name. An error (an unreadable backup
    // file) makes the report's only failure, and nothing done.
    CommandReport PreviewRestore(const Selection& selection);

    // Whether the installation has a backup to restore or verify, and an undo set.
    bool HasBackup(const TDelphiItem& item) const;
    bool HasUndoSet(const TDelphiItem& item);

private:
    template <class PerItem, class Once>
    CommandReport Run(const char* name, const Selection& selection, CommandProgress& progress,
                      PerItem handleOne, Once handleSystem);

    void BackUpInstallation(const TDelphiItem& item);
    void BackUpSystemFolder();
    void RestoreInstallation(const TDelphiItem& item);
    void RestoreSystemFolder();
    void UndoInstallation(const TDelphiItem& item);
    void UndoSystemFolder();
    void NoteUndo(const std::string& owner, UndoOutcome outcome, const std::string& problem);
    UndoTarget InstallationUndo(const TDelphiItem& item) const;
    UndoTarget SystemUndo(const std::string& systemFolder) const;
    void SaveUndo(const std::string& owner, const UndoTarget& target, const std::string& archive);
    // The set of the last restore command at the target's place; none when there is none or it
    // is an older restore's.
    std::optional<UndoRecord> LastRestoreSet(const UndoTarget& target);
    void UndoOne(const std::string& owner, const UndoTarget& target, bool quietWhenNone);

    // Every package file of the folder into the archive (logged and reported as shownArchive,
    // where it goes at the end); false when the archive is not fit to keep. And back.
    bool ArchivePackages(const std::string& folder, const std::string& archive,
                         const std::string& shownArchive);
    void ExtractPackages(const std::string& archive, const std::string& folder);
    void Wire(ArchiveJob& job, const char* failedText);
    void NoteSkippedFiles(const ArchiveJob& job);
    void ImportRegistryFile(const std::string& regFile);
    // The saved list with the old root rewritten into the new one, imported from a copy.
    void ImportRewritten(const std::string& file, const std::string& oldRoot,
                         const std::string& newRoot);
    // The GetIt packages installed now, into the staged backup; false, with a failure in the
    // report, when the list cannot be written.
    bool SaveGetItList(const TDelphiItem& item, const BackupSet& staging, const BackupSet& set);
    // After a restore: the packages its lists register that are not here, and the GetIt packages
    // the backup had that are not installed here, each named in a notice.
    void NoteWhatIsMissing(const TDelphiItem& item, const BackupSet& set);
    void RecordRootPath(const BackupSet& staging, const std::string& shownFile,
                        const std::string& root);

    // Checks that leave a step out, and say so in the report, rather than let it act on the
    // wrong place: a version text that cannot name a folder inside the backup folder, a package
    // folder that is not a full path (empty, relative, or below the current drive's root), and
    // an installation's package folder that is a drive root, a share or inside Windows, or one
    // whose setting holds a name that could not be expanded (that platform's step only).
    bool VersionFolderAccepted(const TDelphiItem& item);
    bool PackageFolderAccepted(const std::string& owner, const std::string& folder);
    bool InstallationPackageFolderAccepted(const TDelphiItem& item, const std::string& folder);
    // The installation's saved key exported into its file of staging (logged as the set's, where
    // it goes at the end), with the deletion line when a restore replaces it whole; false, a
    // failed step and a failure in the report when the key cannot be read or the file written.
    bool ExportKey(const TDelphiItem& item, const TSavedKey& saved, const BackupSet& staging,
                   const BackupSet& set);

    void AddCheckLine(const std::string& owner, const std::string& path, bool ok,
                      const std::string& finding);
    // False, with the step reported as skipped, when the system folder may not be written.
    bool SystemFolderWritable(const std::string& folder);
    // The changes a restore would make to one installation, and to the system folder: a
    // place's heading, then its changes (and for an installation what the restore would leave
    // missing, which is no change); the count of changes.
    size_t AddInstallationChanges(CommandReport& report, const TDelphiItem& item,
                                  const BackupSet& set);
    size_t AddSystemFolderChanges(CommandReport& report);

    BackupFolder folder_;
    CommandSystem system_;
    CommandLog& log_;
    // Of the running command.
    CommandReport report_;
    // The last restore before this command; this restore's mark and time; the sets it saved or
    // kept, and the sets an undo put back.
    std::optional<LastRestore> previousRestore_;
    std::string restoreMark_;
    std::string restoreMade_;
    int undoSets_ = 0;
    StepLog* steps_ = nullptr;
    CommandProgress* progress_ = nullptr;
    bool systemFolderWritable_ = true;
};

} // namespace bk
