// The undo set of a restore: what the restore is about to replace, saved beforehand, and putting
// it back.
//
// An undo set (the Undo folder of a backup set) holds the package list, the library settings and
// the version's other set-up keys as they were (a key that was not there as its deletion line
// alone), each starting with its deletion line so an import replaces the key whole; for each
// saved folder the restore extracts into, the files it replaces (when there are any, in the
// folder's archive) and the list of the names of the files it adds, one per line; and its
// record: the restore command that made it, when, and the folders and keys it was taken from, so
// that it goes back exactly there whatever the restore changed since.
//
// One restore command makes one undo set for everything it changes; each of its sets carries the
// command's mark, and the backup root records the last such command. An undo puts back the last
// command's sets only.
#pragma once

#include "app/backup/backup_folder.h"
#include "jobs/archive_job.h"

#include <optional>
#include <string>
#include <vector>

namespace bk {

enum class UndoOutcome { Done, NothingSaved, Failed };

// One saved folder of an undo set: where its files go back to.
struct UndoFolder {
    const TSavedFolder* row;
    std::string folder; // with a trailing backslash
    // The backup's archive the restore extracts into the folder: the files it would replace
    // are saved, the names it would add listed. Empty when the restore extracts none there.
    std::string archive = {};
};

struct UndoTarget {
    BackupSet undoSet;
    // The set's folders, in the table's order: each folder every backup saves (the system
    // folder's set has the package folder's row, for its own folder), the others only where
    // the restore extracts an archive. A record names each by the row's key.
    std::vector<UndoFolder> folders;
    // Below the current-user hive; both empty for the system folder, which has no keys.
    std::string knownPackagesKey;
    std::string libraryKey;
    // The key the version's other set-up keys lie below; empty when they are no part of the set
    // (the system folder, a set of an older Bokarin).
    std::string versionKey = {};
    // The key of the IDE's "ForceEnvOptionsUpdate" flag, whose value the set keeps; empty when
    // the restore does not set it.
    std::string globalsKey = {};

    // The set's folder of the row; empty when it has none.
    std::string FolderOf(const TSavedFolder& row) const;
};

// Which restore command made a set, and when.
struct UndoStamp {
    std::string restore; // the command's mark; empty for a set of an older Bokarin
    std::string made;    // local time, "YYYY-MM-DD hh:mm:ss"
    // A later restore that ran over the state a failed one had left kept this set rather than
    // save that half-changed state: the installation changed since the set was made.
    bool keptOver = false;
};

struct UndoRecord {
    UndoTarget target;
    UndoStamp stamp;
};

// The last restore command that saved undo sets.
struct LastRestore {
    std::string restore;
    std::string made;
    bool complete = false;
};

// Saves the undo set of a restore from the target's archives, with its record, into a fresh
// folder beside the undo folder and puts it in the undo folder's place only once it is complete,
// so an earlier set is never lost to a half-written one. A missing archive adds and replaces no
// files. Raises on any failure (the restore must not go ahead then); the earlier set is left as
// it was. The replaced files are archived by jobs of jobs.
void SaveUndoSet(const UndoTarget& target, const UndoStamp& stamp, ArchiveJobs& jobs);

// The set's record; none when there is no set. A set saved before sets had records belongs to
// no known restore (empty mark) and goes back to fallback's folder and keys.
std::optional<UndoRecord> ReadUndoSet(const BackupSet& undoSet, const UndoTarget& fallback);

// Gives a kept set to a later restore command.
void KeepUndoSetFor(const BackupSet& undoSet, const std::string& restore);

// Imports the saved keys (waiting for each import, at most a bounded time; each from a private
// copy, and only when the copy names no key but the target's key of its row and the keys below
// it: a file that names another is refused whole, a failed step), puts the replaced files back
// into each recorded folder and deletes the added ones there; a set that went back whole is
// removed, its work done. A set that names no folder for a row every backup saves goes nowhere.
// Failed, with the reasons in problem (UTF-8), when a step
// failed (the other steps still run; the set stays). The files are extracted by jobs of jobs.
UndoOutcome ApplyUndoSet(const UndoRecord& record, std::string& problem, ArchiveJobs& jobs);

// Whether the installation was backed up again after the set was made.
bool BackedUpSince(const UndoRecord& record, const BackupSet& installation);

void WriteLastRestore(const BackupFolder& folder, const LastRestore& last);
std::optional<LastRestore> ReadLastRestore(const BackupFolder& folder);

} // namespace bk
