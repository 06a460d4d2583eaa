// The backup folder layout and the root folder record of Config.dat.
#include "app/backup_store.h"

#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/module_path.h"
#include "platform/path.h"

#include <string_view>

namespace bk {

namespace {

// Makes one folder level only, so callers create a parent before its child; CreateDir's result is
// ignored here.
void CreateIfMissing(const std::string& folder) {
    if (!DirectoryExists(folder)) {
        CreateDir(folder);
    }
}

// GetBackupPath creates the backup and version folders, so even ReadRootPath leaves them behind.
std::string ConfigFile(const std::string& version) {
    return GetBackupPath(version) + "Config.dat";
}

// Blanks before the dot are dropped and ASCII letters upper-cased: "com3 .log" gives stem "COM3",
// a device; "COM10" has five characters and is not one.
bool IsDeviceName(const std::string& name) {
    // The part before the first dot decides: "NUL.txt" is the device too.
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') {
        stem.pop_back();
    }
    for (char& c : stem) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kDevices) {
        if (stem == device) {
            return true;
        }
    }
    return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
           stem[3] >= '0' && stem[3] <= '9';
}

} // namespace

std::string BackupFolderPath(const std::string& version) {
    // Unlike GetBackupPath, the version text is used as given, unchecked and uncreated.
    const std::string root = AnsiFolderPartOf(ExecutableFileName()) + "Backup\\";
    return version.empty() ? root : root + version + "\\";
}

bool IsVersionFolderName(const std::string& version) {
    if (version.empty()) {
        return true;
    }
    for (const char c : version) {
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) {
            return false;
        }
    }
    const char last = version.back();
    // "a.." fails on "..", "a." on its trailing dot; a lone ".." is caught by the first test.
    return version.find("..") == std::string::npos && version != "." && last != '.' &&
           last != ' ' && !IsDeviceName(version);
}

std::string GetBackupPath(const std::string& version) {
    // The root is created before the version folder because CreateIfMissing makes one level at a
    // time.
    std::string path = AnsiFolderPartOf(ExecutableFileName()) + "Backup\\";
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
