// Win32 files and folders by path, through the ANSI forms of the system calls.
#include "platform/file_system.h"

#include "platform/fault_seam.h"
#include "platform/file_handle.h"
#include "platform/path.h"
#include "platform/text_case.h"
#include "platform/win32/win32_support.h"

#include <vector>

namespace bk {

// False both for folders and for paths whose attributes cannot be read.
bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// An injected CreateFolder fault fails before any folder is made.
bool CreateDir(const std::string& path) {
    if (fault::Hit(fault::Op::CreateFolder)) {
        return false;
    }
    return CreateDirectoryA(path.c_str(), nullptr) != 0;
}

bool RemoveDir(const std::string& path) {
    return RemoveDirectoryA(path.c_str()) != 0;
}

// A read-only file is refused with ERROR_ACCESS_DENIED before DeleteFileA is tried.
bool RemoveFile(const std::string& path) {
    if (fault::Hit(fault::Op::Remove)) {
        return false;
    }
    return !win32::RefuseReadOnly(path) && DeleteFileA(path.c_str()) != 0;
}

// MoveFileA does not replace: the call fails when newPath already exists.
bool RenameFile(const std::string& oldPath, const std::string& newPath) {
    if (fault::Hit(fault::Op::Rename)) {
        return false;
    }
    return MoveFileA(oldPath.c_str(), newPath.c_str()) != 0;
}

// Three outcomes: Moved, OtherVolume when only a copy could move the file, Failed for anything
// else.
MoveOutcome MoveByRename(const std::string& oldPath, const std::string& newPath) {
    if (fault::Hit(fault::Op::Rename)) {
        return MoveOutcome::Failed;
    }
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails with ERROR_NOT_SAME_DEVICE
    // instead of copying. Wine reports the same code for two of its drives on different host
    // file systems; two drives it maps onto one host file system rename between them.
    if (MoveFileExA(oldPath.c_str(), newPath.c_str(), 0) != 0) {
        return MoveOutcome::Moved;
    }
    return GetLastError() == ERROR_NOT_SAME_DEVICE ? MoveOutcome::OtherVolume : MoveOutcome::Failed;
}

// An existing target is replaced unless it is read-only; write-through makes the call return only
// once the move has been flushed to disk.
bool RenameReplacing(const std::string& oldPath, const std::string& newPath) {
    if (fault::Hit(fault::Op::Rename)) {
        return false;
    }
    return !win32::RefuseReadOnly(newPath) &&
           MoveFileExA(oldPath.c_str(), newPath.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// -1 when the attributes cannot be read, otherwise the attribute bits.
int32_t FileGetAttr(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<int32_t>(attributes);
}

bool FileSetAttr(const std::string& path, uint32_t attributes) {
    // No bits at all is spelt FILE_ATTRIBUTE_NORMAL.
    return SetFileAttributesA(path.c_str(), attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes) !=
           0;
}

bool FileSetDate(const std::string& path, uint32_t dosDateTime) {
    FILETIME written{};
    if (!win32::FileTimeOf(dosDateTime, written)) {
        return false;
    }
    // Backup semantics let the same call stamp a folder.
    const win32::KernelHandle handle(
        CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle && SetFileTime(handle.Get(), nullptr, nullptr, &written) != 0;
}

// The first call gives the size including the zero, the second the length without it: 10 then 9
// keeps 9 characters; if the folder grew between the calls, written is not below length and the
// result is empty.
std::string CurrentFolder() {
    const DWORD length = GetCurrentDirectoryA(0, nullptr);
    std::string folder(length, '\0');
    const DWORD written = GetCurrentDirectoryA(length, folder.data());
    folder.resize(written < length ? written : 0);
    return folder;
}

bool SetCurrentFolder(const std::string& path) {
    return SetCurrentDirectoryA(path.c_str()) != 0;
}

// GetTempPathA gives the length without the zero, or the size needed when the buffer is too small;
// a length above MAX_PATH is taken as failure and nothing of the buffer is kept.
std::string TempFolder() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    return WithTrailingBackslash(std::string(buffer, length <= MAX_PATH ? length : 0));
}

// A path under the system folder is moved under the WOW64 folder, matched without case: with
// system folder C:\Windows\System32, c:\windows\system32\drivers keeps "\drivers" after the WOW64
// folder; a name such as System32x does not match, and any failure returns the path unchanged.
std::string ThirtyTwoBitView(const std::string& path) {
    char system[MAX_PATH + 1] = {};
    char wow64[MAX_PATH + 1] = {};
    const UINT systemLength = GetSystemDirectoryA(system, sizeof system);
    // Fails with ERROR_CALL_NOT_IMPLEMENTED where there is no 32-bit subsystem beside the native
    // one. Wine's 64-bit prefixes answer C:\windows\syswow64 like 64-bit Windows.
    const UINT wow64Length = GetSystemWow64DirectoryA(wow64, sizeof wow64);
    if (systemLength == 0 || systemLength > MAX_PATH || wow64Length == 0 ||
        wow64Length > MAX_PATH) {
        return path;
    }
    const std::string systemFolder(system, systemLength);
    if (path.size() < systemLength ||
        AnsiUpperCase(path.substr(0, systemLength)) != AnsiUpperCase(systemFolder) ||
        (path.size() > systemLength && path[systemLength] != '\\')) {
        return path;
    }
    return std::string(wow64, wow64Length) + path.substr(systemLength);
}

// With unique 0 the system picks a number and creates the empty file; a nonzero value only forms
// the name; empty on failure.
std::string MakeUniqueTempFile(const std::string& folder, const std::string& prefix,
                               unsigned unique) {
    char buffer[MAX_PATH + 1] = {};
    if (GetTempFileNameA(folder.c_str(), prefix.c_str(), unique, buffer) == 0) {
        return {};
    }
    return buffer;
}

// The previous error mode is kept and restored by the destructor, so nested scopes unwind in
// reverse order.
CriticalErrorsSilenced::CriticalErrorsSilenced()
    : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}

CriticalErrorsSilenced::~CriticalErrorsSilenced() {
    SetErrorMode(previous_);
}

} // namespace bk
