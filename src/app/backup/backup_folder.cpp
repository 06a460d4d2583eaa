// The backup folder layout and the root folder record of Config.dat.
#include "app/backup/backup_folder.h"

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/ini_file.h"
#include "platform/instance_lock.h"
#include "platform/module_path.h"
#include "platform/path.h"
#include "platform/text.h"

#include <string_view>

namespace bk {

namespace {

void CreateIfMissing(const std::string& folder) {
    if (!DirectoryExists(folder)) {
        CreateDir(folder);
    }
}

bool IsDeviceName(const std::string& name) {
    // The part before the first dot decides: "NUL.txt" is the device too.
    const std::string stem = UpperAscii(TrimRight(name.substr(0, name.find('.')), " "));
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

BackupSet::BackupSet(std::string folder, Kind kind)
    : folder_(AnsiWithTrailingBackslash(std::move(folder))), kind_(kind) {}

std::string BackupSet::FolderArchive(const TSavedFolder& folder) const {
    // The system folder's packages lie in the backup root beside the installations' folders.
    if (kind_ == Kind::SystemFolder && &folder == &PackageFolderRow(TPlatform::Win32)) {
        return folder_ + "System32Bpl.dat";
    }
    return folder_ + folder.archive;
}

std::vector<std::string> BackupSet::SetupKeyFiles() const {
    std::vector<std::string> files;
    for (const TSavedKey& key : SetupKeys()) {
        files.push_back(KeyFile(key));
    }
    return files;
}

std::vector<std::string> BackupSet::Files() const {
    std::vector<std::string> files;
    // What every backup saves, with the root record, first; then what it saves when it is there.
    for (const bool everyBackup : {true, false}) {
        for (const TSavedKey& key : SavedKeys()) {
            if (key.everyBackup == everyBackup) {
                files.push_back(KeyFile(key));
            }
        }
        if (everyBackup) {
            files.push_back(ConfigFile());
        }
        for (const TSavedFolder& folder : SavedFolders()) {
            if (folder.everyBackup == everyBackup) {
                files.push_back(FolderArchive(folder));
            }
        }
    }
    files.push_back(GetItList());
    return files;
}

BackupFolder::BackupFolder(std::string root) : root_(AnsiWithTrailingBackslash(std::move(root))) {}

BackupFolder BackupFolder::BesideProgram() {
    return BackupFolder(AnsiFolderPartOf(ExecutableFileName()) + "Backup\\");
}

std::string BackupFolder::LockName() const {
    return FolderLockName(root_);
}

BackupSet BackupFolder::Installation(const std::string& version) const {
    return BackupSet(root_ + version + "\\", BackupSet::Kind::Installation);
}

bool IsVersionFolderName(const std::string& version) {
    if (version.empty()) {
        return false;
    }
    // By whole characters: a trail byte of a double-byte character may have the value of a
    // backslash or "|", which in the UTF-8 form no byte of such a character has.
    for (const char c : AnsiToUtf8(version)) {
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) {
            return false;
        }
    }
    const char last = version.back();
    return version.find("..") == std::string::npos && version != "." && last != '.' &&
           last != ' ' && !IsDeviceName(version);
}

void CreateBackupFolders(const BackupFolder& root, const BackupSet& set) {
    CreateIfMissing(root.Root());
    if (set.Folder() != root.Root()) {
        CreateIfMissing(set.Folder());
    }
}

void WriteRootPath(const BackupSet& set, const std::string& root) {
    TIniFile ini(set.ConfigFile());
    ini.WriteString("RootPath", "Path", root);
}

std::string ReadRootPath(const BackupSet& set) {
    const TIniFile ini(set.ConfigFile());
    return ini.ReadString("RootPath", "Path", "");
}

} // namespace bk

namespace bk {

bool RemoveFolderWithFiles(const std::string& folder) {
    const std::string path = AnsiWithTrailingBackslash(folder);
    if (!DirectoryExists(path)) {
        return true;
    }
    FolderListing listing;
    for (int found = listing.First(path + "*", faAnyFile & ~faVolumeID & ~faDirectory); found == 0;
         found = listing.Next()) {
        FileSetAttr(path + listing.Entry().Name, faArchive);
        RemoveFile(path + listing.Entry().Name);
    }
    listing.Close();
    return RemoveDir(path.substr(0, path.size() - 1));
}

} // namespace bk
