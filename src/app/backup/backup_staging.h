// Replacing an installation's backup files as one set: the new files are written into the set's
// staging folder and take the place of the old ones together, or not at all, so a backup never
// leaves a stale package list beside a new archive.
#pragma once

#include "app/backup/backup_folder.h"

#include <string>
#include <vector>

namespace bk {

struct StagedBackup {
    BackupSet set;
    // Where damaged archives were set aside instead of being built on; none when none was.
    std::vector<std::string> damagedKeptAs;
};

// Finishes or undoes a commit of the set that a kill cut short, so that whoever reads the set
// finds the whole old backup or the whole new one. With the set's commit record the commit was
// decided: the new files still in the staging folder take their places, then the files set aside
// go, then the record. Without it (also a set of an earlier Bokarin) each file set aside
// ("<file>.old") goes back over whatever took its name. Raises EWriteError when a file cannot be
// renamed or removed; what is done stays done and a later call goes on from there.
void SettleCommit(const BackupSet& set);

// Settles the set first (SettleCommit), then makes the set's staging folder afresh and copies into
// it the root record (which may hold other sections). The archives are not copied: the backup
// updates each archived folder's archive that a backup updates (TSavedFolder::updated) from the
// set's own file, which it only reads, into staging. Such an archive whose directory cannot be
// read is set aside here ("<archive>.damaged"): the backup then writes a fresh one. The
// platform's errors (a copy that fails, a file that cannot be opened) propagate; the staging
// folder is then removed.
StagedBackup BeginStaging(const BackupSet& set, const TSavedFolderRows& archived);

// Puts every file of the staging folder in the place of the set's file of the same name, all or
// none: each existing file is first renamed aside, then the set's commit record is written, then
// each new one renamed in; when a rename fails, those done are undone (the record first). Returns
// the path of the file that could not be replaced, empty on success. A set-up key file the staging
// folder lacks (the key is gone) is removed with the rest. A staged file with the same bytes as
// the set's leaves that file untouched, and when nothing differs nothing in the set is written,
// not even the record. The staging folder is removed either way.
std::string CommitStaging(const BackupSet& staging, const BackupSet& set);

// Removes the staging folder and what it holds.
void DiscardStaging(const BackupSet& staging);

} // namespace bk
