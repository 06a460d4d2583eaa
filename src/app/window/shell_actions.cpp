// Starting the file browser and Notepad on the backup folder and the log.
#include "app/window/shell_actions.h"

#include "app/backup/backup_folder.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace bk {

namespace {

// A quote in the path would end the quoting early; no Windows path holds one.
bool StartWith(const std::string& program, const std::string& path) {
    if (path.find('"') != std::string::npos) {
        return false;
    }
    return StartProcess(program + " \"" + path + "\"").Started();
}

} // namespace

bool OpenBackupFolder(const BackupFolder& folder) {
    CreateBackupFolders(folder, folder.SystemFolder());
    return StartWith("explorer.exe", folder.Root());
}

bool OpenCommandLog(const BackupFolder& folder) {
    const std::string log = folder.LogFile();
    return FileExists(log) && StartWith("notepad.exe", log);
}

} // namespace bk
