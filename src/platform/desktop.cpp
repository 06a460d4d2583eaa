// Showing a folder or a file to the user with the programs that come with Windows.
#include "platform/desktop.h"

#include "platform/process.h"

namespace bk {

bool OpenFolderInBrowser(const std::string& folder) {
    // Without its trailing backslash, which the quoting would have to double and which
    // explorer.exe, parsing its command line itself, need not read as the quoting means it.
    std::string path = folder;
    while (path.size() > 3 && path.back() == '\\') {
        path.pop_back();
    }
    return StartSystemProgram("explorer.exe", {path}).Started();
}

bool OpenInTextEditor(const std::string& file) {
    return StartSystemProgram("notepad.exe", {file}).Started();
}

} // namespace bk
