// The registry editor's silent import on Windows: regedit.exe of the Windows folder, waited for.
#include "platform/reg_import.h"

#include "platform/win32/win32_support.h"

namespace bk {

RunResult ImportRegFile(const std::string& path, uint32_t timeoutMs) {
    if (path.empty() || path.find('"') != std::string::npos) {
        return {};
    }
    const DWORD attributes = GetFileAttributesW(win32::ToWide(path, CP_ACP).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {};
    }
    return WaitForExit(StartSystemProgram("regedit.exe", {"/s", path}), timeoutMs);
}

} // namespace bk
