// Which backup folder a command uses, and whether it can: /backupdir, BOKARIN_BACKUP, or the
// "Backup" folder beside the program; made where missing and tried for writing before a command.
#pragma once

#include "app/backup/backup_folder.h"

#include <string>

namespace bk {

// The environment variable that names another backup folder.
inline constexpr char kBackupFolderVariable[] = "BOKARIN_BACKUP";

// The path (system text) as a full one, with a trailing backslash: a relative path ("B",
// "..\B") is taken from currentFolder, a path from the root ("\B") on currentFolder's drive;
// "/" counts as "\", and "." and ".." parts are resolved (never above the root). Empty for a
// path relative to another drive's current folder ("D:B"), which this program cannot know.
std::string FullFolderPath(const std::string& path, const std::string& currentFolder);

// The backup folder: the one named (by /backupdir; empty when none), else the one
// BOKARIN_BACKUP names, else "Backup" beside the program; a relative one taken from the current
// folder. A name that cannot be made full is kept as given, for PrepareBackupFolder to refuse.
BackupFolder ChooseBackupFolder(const std::string& named);

// Creates the backup folder where it is missing and tries writing a file into it (removed at
// once): empty text when it can be used, otherwise which folder and why not (UTF-8).
std::string PrepareBackupFolder(const BackupFolder& folder);

// Whether a file can be created in the folder (tried, and removed at once).
bool FolderWritable(const std::string& folder);

} // namespace bk
