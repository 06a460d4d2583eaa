// Listing package files and finding the system folder.
#include "app/backup/package_files.h"

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/text.h"
#include "platform/text_case.h"
#include "ziplib/message_pump.h"

namespace bk {

namespace {

const char kSystemFolder[] = "%systemroot%\\System32\\";

// The extension of a name: from its last dot, dot included; empty when it has none.
std::string ExtensionOf(const std::string& name) {
    const size_t dot = name.find_last_of(".\\:");
    return dot != std::string::npos && name[dot] == '.' ? name.substr(dot) : std::string();
}

} // namespace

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
    const std::string path = WithTrailingBackslash(TrimControls(folder));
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
