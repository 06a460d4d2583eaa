// The undo set of a restore: what the restore is about to replace, saved beforehand, and putting
// it back.
//
// An undo set (the Undo folder of a backup set) holds the package list, the library settings and
// the version's other set-up keys as they were (a key that was not there as its deletion line
// alone), each starting with its deletion line so an import replaces the key whole; for each
// saved folder the restore extracts into, the files it replaces, moved aside into a folder of the
// set named by the row's record key (or, where the backup folder lies on another volume, stored
// as they are in the folder's archive; a set of an earlier Bokarin has them all in that archive),
// and the list of the names of the files it adds, one per line; the list of every file the
// restore writes (Changes.txt: what it replaces and what it writes, by size, time and CRC); and
// its record: the restore command that made it, when, the folders and keys it was taken from, so
// that it goes back exactly there whatever the restore changed since, and a digest of each key
// as the restore left it.
//
// One restore command makes one undo set for everything it changes; each of its sets carries the
// command's mark, and the backup root records the last such command. An undo puts back the last
// command's sets only.
#pragma once

#include "app/backup/archive_entries.h"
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
    // The files the restore writes there, worked out beforehand; none when the set is to work
    // them out from the archive itself.
    std::optional<std::vector<FileChange>> changes = std::nullopt;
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

// Saves the undo set of a restore: its keys, its record and the list of the files the restore
// writes into a fresh folder beside the undo folder, which takes the undo folder's place only
// once it is complete, so an earlier set is never lost to a half-written one; then the files the
// restore replaces are moved aside into it. Killed while they are moved, the set names those
// still to move, and the undo leaves them where they are. A missing archive adds and replaces no
// files. Raises on any failure (the restore must not go ahead then); before the new set took its
// place the earlier one is left as it was. Files stored for want of a move are archived by jobs
// of jobs.
void SaveUndoSet(const UndoTarget& target, const UndoStamp& stamp, ArchiveJobs& jobs);

// The set's record; none when there is no set. A set saved before sets had records belongs to
// no known restore (empty mark) and goes back to fallback's folder and keys.
std::optional<UndoRecord> ReadUndoSet(const BackupSet& undoSet, const UndoTarget& fallback);

// Gives a kept set to a later restore command, and moves aside the files the set still lists to
// move (a restore killed while moving them): those in now's folders (the installation's as they
// are now, never the record's) that are still as they were. Raises when one cannot be moved.
void KeepUndoSetFor(const UndoRecord& kept, const UndoTarget& now, const std::string& restore,
                    ArchiveJobs& jobs);

// Records a digest of each key as the restore left it (row and key below the current-user hive),
// for the undo to tell the user's later changes from the restore's.
struct KeyLeft {
    const TSavedKey* row;
    std::string key;
};
void NoteKeysLeft(const BackupSet& undoSet, const std::vector<KeyLeft>& keys);

// What changed since the restore left it, which the undo would throw away (UTF-8, one line
// each): a file it wrote (or was about to replace) that is now neither as it wrote it nor, when
// not yet moved aside, as it was; a key whose digest differs from the one recorded. record: as it
// is to be applied, with the installation's keys. A file gone since counts as nothing lost.
std::vector<std::string> LaterWork(const UndoRecord& record);

// The list of the files a restore writes, one line each:
// "<folder's record key>|<name>|<size>|<time>|<crc>" and, for a file it replaces, "|<size>|<time>|
// <crc>" of that file; numbers in decimal. Lines that do not read so are passed over.
std::string ChangeListText(const std::vector<UndoFolder>& folders);
std::vector<std::pair<std::string, FileChange>> ReadChangeList(const std::string& text);

// Imports the saved keys (waiting for each import, at most a bounded time; each from a private
// copy, and only when the copy names no key but the target's key of its row and the keys below
// it: a file that names another is refused whole, a failed step), puts the replaced files back
// into each recorded folder and deletes the added ones there; a set that went back whole is
// removed, its work done. A file moved aside is moved back. A set that names no folder for a row
// every backup saves goes nowhere. Failed, with the reasons in problem (UTF-8), when a step failed
// (the other steps still run; the set stays). The files are extracted by jobs of jobs.
UndoOutcome ApplyUndoSet(const UndoRecord& record, std::string& problem, ArchiveJobs& jobs);

// Whether the installation was backed up again after the set was made.
bool BackedUpSince(const UndoRecord& record, const BackupSet& installation);

void WriteLastRestore(const BackupFolder& folder, const LastRestore& last);
std::optional<LastRestore> ReadLastRestore(const BackupFolder& folder);

} // namespace bk
