// The undo set of a restore: what the restore is about to replace, saved beforehand, and putting
// it back.
//
// An undo set (the Undo folder of a backup set) holds the package list and the library settings
// as they were, each starting with its deletion line so an import replaces the key whole, the
// package files the restore replaces (when there are any) and the list of the names of the files
// it adds, one per line.
#pragma once

#include "app/backup/backup_folder.h"

#include <string>

namespace bk {

enum class UndoOutcome { Done, NothingSaved, Failed };

struct UndoTarget {
    BackupSet undoSet;
    std::string packageFolder; // with a trailing backslash
    // Below the current-user hive; both empty for the system folder, which has no keys.
    std::string knownPackagesKey;
    std::string libraryKey;
};

// Saves the undo set of a restore from archive into a fresh folder beside the undo folder and
// puts it in the undo folder's place only once it is complete, so an earlier set is never lost
// to a half-written one. A missing archive adds and replaces no files. Raises on any failure
// (the restore must not go ahead then); the earlier set is left as it was.
void SaveUndoSet(const UndoTarget& target, const std::string& archive);

bool UndoSetExists(const std::string& undoFolder);

// Imports the saved keys (waiting for the registry editor and checking its exit code), puts the
// replaced files back and deletes the added ones. NothingSaved when the undo folder does not
// exist; Failed, with the reasons in problem, when a step failed (the other steps still run).
UndoOutcome ApplyUndoSet(const UndoTarget& target, std::string& problem);

} // namespace bk
