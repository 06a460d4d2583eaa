// The window's small extra actions: showing the backup folder and the command log.
#pragma once

#include "app/backup/backup_folder.h"

namespace bk {

// Opens the backup folder (created when missing) in the system's file browser; false when the
// browser did not start.
bool OpenBackupFolder(const BackupFolder& folder);

// Opens the command log in Notepad; false when there is no log yet or Notepad did not start.
bool OpenCommandLog(const BackupFolder& folder);

} // namespace bk
