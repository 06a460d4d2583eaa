// The documents folders from the shell, through SHGetFolderPathA.
#include "platform/documents_folders.h"

#include "platform/win32/windows_api.h"

#include <shlobj.h>

namespace bk {

namespace {

// SHGetFolderPathA, not SHGetKnownFolderPath: it exists on every Windows the IDEs run on and
// answers in the ANSI code page the rest of the system works in.
std::string ShellFolder(int csidl) {
    char buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) {
        return {};
    }
    return buffer;
}

} // namespace

std::string CommonDocumentsFolder() {
    return ShellFolder(CSIDL_COMMON_DOCUMENTS);
}

std::string PersonalDocumentsFolder() {
    return ShellFolder(CSIDL_PERSONAL);
}

std::string UserProfileFolder() {
    return ShellFolder(CSIDL_PROFILE);
}

} // namespace bk
