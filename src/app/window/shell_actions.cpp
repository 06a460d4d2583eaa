// Starting the file browser and Notepad on the backup folder and the log.
#include "app/window/shell_actions.h"

#include "app/backup/backup_folder.h"
#include "platform/desktop.h"
#include "platform/file_system.h"

namespace bk {

bool OpenBackupFolder(const BackupFolder& folder) {
    CreateBackupFolders(folder, folder.SystemFolder());
    return OpenFolderInBrowser(folder.Root());
}

bool OpenCommandLog(const BackupFolder& folder) {
    const std::string log = folder.LogFile();
    return FileExists(log) && OpenInTextEditor(log);
}

} // namespace bk
