// Listing package files and finding the system folder.
#include "app/backup/package_files.h"

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/path.h"
#include "platform/text.h"
#include "platform/text_case.h"
#include "ziplib/message_pump.h"

namespace bk {

namespace {

const char kSystemFolder[] = "%systemroot%\\System32\\";
const char kWindowsFolder[] = "%systemroot%";

// The extension of a name: from its last dot, dot included; empty when it has none.
std::string ExtensionOf(const std::string& name) {
    const size_t dot = name.find_last_of(".\\:");
    return dot != std::string::npos && name[dot] == '.' ? name.substr(dot) : std::string();
}

// The path with "." and ".." worked out and upper-cased (A to Z), each folder name followed by
// a backslash, slashes turned into backslashes; the drive prefix (prefixLength bytes: "C:\",
// "C:" or "\") is kept.
std::string Normalised(const std::string& path, size_t prefixLength) {
    const std::string result = UpperAscii(AnsiRemoveDots(path));
    return result.size() > prefixLength ? result + "\\" : result;
}

// The length of the drive part: "C:" and its backslash, or a lone leading backslash.
size_t DrivePrefixLength(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') {
        return path.size() >= 3 && (path[2] == '\\' || path[2] == '/') ? 3 : 2;
    }
    return !path.empty() && (path[0] == '\\' || path[0] == '/') ? 1 : 0;
}

} // namespace

PackageFolderRisk RiskOfPackageFolder(const std::string& folder, const std::string& windowsFolder) {
    const std::string path = TrimControls(folder);
    if (path.rfind("\\\\", 0) == 0 || path.rfind("//", 0) == 0) {
        return PackageFolderRisk::Share;
    }
    const size_t prefix = DrivePrefixLength(path);
    const std::string normalised = Normalised(path, prefix);
    if (prefix > 0 && normalised.size() == prefix) {
        return PackageFolderRisk::DriveRoot;
    }
    const std::string windows = TrimControls(windowsFolder);
    if (!windows.empty() &&
        normalised.rfind(Normalised(windows, DrivePrefixLength(windows)), 0) == 0) {
        return PackageFolderRisk::InsideWindows;
    }
    return PackageFolderRisk::None;
}

std::string WindowsFolder() {
    std::string folder = ExpandEnvPath(kWindowsFolder);
    if (folder == kWindowsFolder) {
        return {};
    }
    while (!folder.empty() && folder.back() == '\\') {
        folder.pop_back();
    }
    return folder;
}

std::string ExpandEnvPath(const std::string& text) {
    if (text.find('%') == std::string::npos) {
        return text;
    }
    std::string expanded;
    if (!ExpandEnvironmentText(text, expanded)) {
        return text;
    }
    return TrimControls(expanded);
}

std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& ext) {
    const std::string path = AnsiWithTrailingBackslash(TrimControls(folder));
    if (!DirectoryExists(path)) {
        return {};
    }
    std::vector<std::string> files;
    FolderListing listing;
    // Ordinary, read-only and archive files and folders; hidden and system entries stay out.
    for (int rc = listing.First(path + "*", faReadOnly | faArchive | faDirectory); rc == 0;
         rc = listing.Next()) {
        DrainMessageQueue();
        const std::string& name = listing.Entry().Name;
        if (name == "." || name == ".." || DirectoryExists(path + name)) {
            continue;
        }
        if (ext == ".*" || SameTextAscii(ExtensionOf(path + name), ext)) {
            files.push_back(path + name);
        }
    }
    return files;
}

std::string JoinAsLines(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) {
        text += path + "\r\n";
    }
    return text;
}

std::string SystemPackageFolder() {
    return ThirtyTwoBitView(ExpandEnvPath(kSystemFolder));
}

} // namespace bk
