// Choosing the backup folder, making it, and trying it for writing.
#include "app/cli/backup_folder_choice.h"

#include "app/commands/texts.h"
#include "platform/code_page.h"
#include "platform/environment.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/path.h"

#include <vector>

namespace bk {

namespace {

// The folder that holds path (UTF-8, a folder with or without its trailing backslash); the
// path itself for a root.
std::string ParentOf(const std::string& path) {
    std::string trimmed = path;
    if (!trimmed.empty() && trimmed.back() == '\\') {
        trimmed.pop_back();
    }
    const size_t cut = trimmed.find_last_of('\\');
    return cut == std::string::npos || cut == 0 ? path : trimmed.substr(0, cut + 1);
}

std::string Unusable(const std::string& root, const std::string& why) {
    return Format(texts::kBackupFolderUnusable, AnsiToUtf8(root), why);
}

// The system's text for an error code.
std::string Reason(unsigned long error) {
    return AnsiToUtf8(SysErrorMessage(error));
}

// Creates a file in the folder and removes it again; false, with the system's error code, when
// it cannot. Wine's GetTempFileName answers with a name even when it could not create the file
// (no rights): the file is looked for as well.
bool TryWriting(const std::string& folder, unsigned long& error) {
    const std::string probe = MakeUniqueTempFile(folder, "bkw");
    error = LastOSError();
    if (probe.empty() || !FileExists(probe)) {
        return false;
    }
    RemoveFile(probe);
    return true;
}

} // namespace

std::string FullFolderPath(const std::string& path, const std::string& currentFolder) {
    // Split in UTF-8: a double-byte ANSI character may have a trail byte that looks like '\'.
    std::string text = AnsiToUtf8(path);
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    if (text.rfind("\\\\", 0) == 0) {
        // \\server\share\...: full already, the share is the root.
    } else if (text.size() >= 2 && text[1] == ':') {
        if (text.size() > 2 && text[2] != '\\') {
            return {};
        }
    } else if (!text.empty() && text[0] == '\\') {
        text = AnsiToUtf8(DrivePartOf(currentFolder)) + text;
    } else {
        return FullFolderPath(AnsiWithTrailingBackslash(currentFolder) + path, currentFolder);
    }
    return Utf8ToAnsi(WithTrailingBackslash(RemoveDots(text)));
}

BackupFolder ChooseBackupFolder(const std::string& named) {
    const std::string chosen = named.empty() ? GetEnvVariable(kBackupFolderVariable) : named;
    if (chosen.empty()) {
        return BackupFolder::BesideProgram();
    }
    const std::string full = FullFolderPath(chosen, CurrentFolder());
    return BackupFolder(full.empty() ? chosen : full);
}

bool FolderWritable(const std::string& folder) {
    unsigned long error = 0;
    return TryWriting(folder, error);
}

std::string PrepareBackupFolder(const BackupFolder& folder) {
    const std::string& root = folder.Root();
    if (!IsFullPath(root)) {
        return Unusable(root, Text(texts::kNotAFullPath));
    }
    if (!DirectoryExists(root)) {
        // The outermost missing folder first, so that a failure names its own reason (no
        // rights, no such drive) rather than a missing parent's.
        // Walked in UTF-8: a double-byte ANSI character may have a trail byte that looks
        // like '\'.
        std::vector<std::string> missing{root};
        for (std::string folder = AnsiToUtf8(root);;) {
            const std::string parent = ParentOf(folder);
            if (parent == folder || DirectoryExists(Utf8ToAnsi(parent))) {
                break;
            }
            missing.push_back(Utf8ToAnsi(parent));
            folder = parent;
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (!CreateDir(*it)) {
                return Unusable(root, Reason(LastOSError()));
            }
        }
    }
    unsigned long error = 0;
    if (!TryWriting(root, error)) {
        return Unusable(root, Reason(error));
    }
    return {};
}

} // namespace bk
