// The backup folder layout and the root folder record of Config.dat.
#include "app/backup_store.h"

#include "catalogue/parent_path.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/module_path.h"

namespace bk {

namespace {

void CreateIfMissing(const std::string& folder) {
    if (!DirectoryExists(folder)) {
        CreateDir(folder);
    }
}

std::string ConfigFile(const std::string& version) {
    return GetBackupPath(version) + "Config.dat";
}

} // namespace

std::string BackupFolderPath(const std::string& version) {
    const std::string root = ExtractFilePath(ExecutableFileName()) + "Backup\\";
    return version.empty() ? root : root + version + "\\";
}

std::string GetBackupPath(const std::string& version) {
    std::string path = ExtractFilePath(ExecutableFileName()) + "Backup\\";
    CreateIfMissing(path);
    if (!version.empty()) {
        path += version + "\\";
        CreateIfMissing(path);
    }
    return path;
}

void WriteRootPath(const std::string& version, const std::string& root) {
    TIniFile ini(ConfigFile(version));
    ini.WriteString("RootPath", "Path", root);
}

std::string ReadRootPath(const std::string& version) {
    const TIniFile ini(ConfigFile(version));
    return ini.ReadString("RootPath", "Path", "");
}

} // namespace bk
