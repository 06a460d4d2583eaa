// The commands (backup, restore, undo, list, verify, diff, preview) on the installations they are
// given, with no window: each takes a selection (and a progress sink) and returns its report.
#pragma once

#include "app/backup/backup_folder.h"
#include "app/commands/command_log.h"
#include "app/commands/command_report.h"
#include "app/commands/command_seams.h"
#include "catalogue/delphi_item.h"

#include <string>
#include <vector>

namespace bk {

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
    // What changed since the restore left it, in the files and keys an undo would put back
    // (UTF-8, "<installation>：<file or key>"): the user's later work, which the undo would
    // throw away, so the user is asked first.
    std::vector<std::string> laterWork;
};

// The commands on the installations they are given, with no window. A Commands keeps what every
// run shares (the backup folder, the seams, the log) and nothing of a run: each run makes its own
// CommandRun (command_run.h) and drops it at its end. Each command lives in a file of its own:
// Backup in backup_command.cpp; Restore, PlanUndo and Undo in restore_command.cpp (they share
// the undo sets); List, Verify, Diff and Preview, which change nothing, in listing_commands.cpp.
// The steps and checks more than one of them takes are in command_steps.h.
class Commands {
public:
    // Every step is logged to log; the backups are below folder.
    Commands(BackupFolder folder, CommandSystem system, CommandLog& log)
        : folder_(std::move(folder)), system_(system), log_(log) {}

    const BackupFolder& Folder() const { return folder_; }
    const CommandSystem& System() const { return system_; }
    CommandLog& Log() const { return log_; }

    // Whether this process may write the system folder (a program without elevation may not):
    // when not, restore and undo leave the system folder's step out and report it as skipped for
    // lack of rights, rather than fail file by file. Writable unless told otherwise.
    void SetSystemFolderWritable(bool writable) { systemFolderWritable_ = writable; }
    bool SystemFolderWritable() const { return systemFolderWritable_; }

    // Each walks the selection, then handles the system folder once. An error that escapes a
    // step ends the walk: the report then says the command stopped and names the error.
    CommandReport Backup(const Selection& selection, CommandProgress& progress) const;
    CommandReport Restore(const Selection& selection, CommandProgress& progress) const;
    // Puts the selected installations, then the system folder, back as they were before the
    // last restore command, with the sets that command made; the report says when it was made.
    UndoPlan PlanUndo(const Selection& selection) const;
    CommandReport Undo(const Selection& selection, CommandProgress& progress) const;

    // The report's lines: what is installed and backed up; whether each backup file is sound
    // (a file that is not is a failure); what a restore would change.
    CommandReport List(const Selection& selection) const;
    CommandReport Verify(const Selection& selection) const;
    CommandReport Diff(const TDelphiItem& item) const;
    // What a restore of the selection would change, changing nothing: each selected
    // installation under its name with the lines Diff gives it, then the system folder once.
    // No lines at all when the restore would change nothing; what it would leave missing is then
    // the report's information, under each installation's name. An error (an unreadable backup
    // file) makes the report's only failure, and nothing done.
    CommandReport Preview(const Selection& selection) const;

    // Whether the installation has a backup to restore, verify or compare, and an undo set of
    // the last restore.
    bool IsBackedUp(const TDelphiItem& item) const;
    bool HasUndoSet(const TDelphiItem& item) const;

private:
    BackupFolder folder_;
    CommandSystem system_;
    CommandLog& log_;
    bool systemFolderWritable_ = true;
};

} // namespace bk
