// Starting the file browser and Notepad on the backup folder and the log.
#include "app/shell_actions.h"

#include "app/backup_store.h"
#include "app/command_log.h"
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

bool OpenBackupFolder() {
    return StartWith("explorer.exe", GetBackupPath(""));
}

bool OpenCommandLog() {
    const std::string log = CommandLogPath();
    return FileExists(log) && StartWith("notepad.exe", log);
}

} // namespace bk
