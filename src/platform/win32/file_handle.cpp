// Win32 file handles: CreateFile with the open modes' access and sharing, and the handle calls.
#include "platform/file_handle.h"
#include "platform/file_handle_backend.h"

#include "platform/fault_seam.h"

#include "platform/win32/win32_support.h"

namespace bk {

namespace {

// A handle equal to INVALID_HANDLE_VALUE becomes kInvalidFileHandle, so callers test one portable
// sentinel; any other handle keeps its bits.
FileHandle FromHandle(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? kInvalidFileHandle
                                          : reinterpret_cast<FileHandle>(handle);
}

HANDLE ToHandle(FileHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

namespace win32 {

// True, with the last error set to ERROR_ACCESS_DENIED, only for an existing read-only file that
// is not a folder; a missing path or unreadable attributes give false and leave the outcome to the
// call that follows.
bool RefuseReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return true;
    }
    return false;
}

} // namespace win32

// fmCreate goes to FileCreate before the Open fault check, so it is subject to the Create fault
// instead.
FileHandle FileOpen(const std::string& path, uint16_t mode) {
    if (mode == fmCreate) {
        return FileCreate(path);
    }
    if (fault::Hit(fault::Op::Open)) {
        return kInvalidFileHandle;
    }
    // Both tables are indexed by the decoded enumerators' values, so their order must match
    // FileAccess and the sharing enumeration; for example access value 2 asks for read and write.
    static constexpr DWORD kAccess[3] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    // Compat and exclusive share nothing; then deny-write, deny-read, deny-none.
    static constexpr DWORD kShare[5] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE};
    DecodedOpenMode decoded{};
    if (!DecodeOpenMode(mode, decoded)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kInvalidFileHandle;
    }
    // Asking for write access to a read-only file fails before CreateFileA, with
    // ERROR_ACCESS_DENIED as the last error.
    if (decoded.access != FileAccess::Read && win32::RefuseReadOnly(path)) {
        return kInvalidFileHandle;
    }
    const DWORD access = kAccess[static_cast<unsigned>(decoded.access)];
    const DWORD share = kShare[static_cast<unsigned>(decoded.sharing)];
    // OPEN_EXISTING makes a missing file fail rather than be made.
    return FromHandle(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

// CREATE_ALWAYS empties an existing file or makes a new one, shared with no other opener; the
// read-only check comes first so such a file fails with ERROR_ACCESS_DENIED.
FileHandle FileCreate(const std::string& path) {
    if (fault::Hit(fault::Op::Create)) {
        return kInvalidFileHandle;
    }
    if (win32::RefuseReadOnly(path)) {
        return kInvalidFileHandle;
    }
    return FromHandle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A count of zero or less reads nothing and returns 0; -1 means failure; otherwise the bytes read,
// which is 0 at the end of the file.
int32_t FileRead(FileHandle handle, void* buffer, int32_t count) {
    if (count <= 0) {
        return 0;
    }
    if (fault::Hit(fault::Op::Read)) {
        return -1;
    }
    DWORD done = 0;
    if (!ReadFile(ToHandle(handle), buffer, static_cast<DWORD>(count), &done, nullptr)) {
        return -1;
    }
    return static_cast<int32_t>(done);
}

// A failed write that still moved some bytes reports that count, so the caller sees a short write;
// -1 only when nothing was written.
int32_t detail::WriteToHandle(FileHandle handle, const void* buffer, int32_t count) {
    if (count <= 0) {
        return 0;
    }
    DWORD done = 0;
    if (!WriteFile(ToHandle(handle), buffer, static_cast<DWORD>(count), &done, nullptr)) {
        return done > 0 ? static_cast<int32_t>(done) : -1;
    }
    return static_cast<int32_t>(done);
}

// Origins 0, 1 and 2 seek from the start, the current position and the end; the result is the new
// absolute position, so offset 0 from the end gives the file's size.
int64_t FileSeek(FileHandle handle, int64_t offset, int origin) {
    static constexpr DWORD kMethod[3] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    if (origin < 0 || origin > 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(ToHandle(handle), distance, &position, kMethod[origin])) {
        return -1;
    }
    return position.QuadPart;
}

// The pointer is moved to newSize and the file cut or extended there; a seek that lands elsewhere
// fails before SetEndOfFile.
bool FileSetSize(FileHandle handle, int64_t newSize) {
    if (fault::Hit(fault::Op::SetSize)) {
        return false;
    }
    return FileSeek(handle, newSize, 0) == newSize && SetEndOfFile(ToHandle(handle));
}

bool FileCommit(FileHandle handle) {
    return !fault::Hit(fault::Op::Commit) && FlushFileBuffers(ToHandle(handle)) != 0;
}

void FileClose(FileHandle handle) {
    // The portable handle's owner gives it back here; taking it over closes it.
    win32::KernelHandle closing(ToHandle(handle));
}

// The last-write time is returned as a DOS stamp; kInvalidDosDateTime when it cannot be read.
uint32_t FileGetDate(FileHandle handle) {
    FILETIME written{};
    if (!GetFileTime(ToHandle(handle), nullptr, nullptr, &written)) {
        return kInvalidDosDateTime;
    }
    return win32::DosDateTimeOf(written);
}

// A stamp that does not convert fails before the handle is touched.
bool FileSetDate(FileHandle handle, uint32_t dosDateTime) {
    FILETIME written{};
    return win32::FileTimeOf(dosDateTime, written) &&
           SetFileTime(ToHandle(handle), nullptr, nullptr, &written);
}

// An injected fault sets a real last error, so LastOSError and SysErrorMessage report it like a
// system failure.
void fault::detail::SetInjectedError(bool diskFull) {
    SetLastError(diskFull ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED);
}

unsigned long LastOSError() {
    return GetLastError();
}

// FormatMessageA allocates the text into LocalMemory; trailing spaces, control characters and
// periods are stripped, so a text ending ".\r\n" loses all three.
std::string SysErrorMessage(unsigned long errorCode) {
    win32::LocalMemory text;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, errorCode, 0, reinterpret_cast<char*>(text.Receive()), 0, nullptr);
    std::string message = length > 0 && text
                              ? std::string(static_cast<const char*>(text.Get()), length)
                              : std::string();
    while (!message.empty() &&
           (static_cast<unsigned char>(message.back()) <= ' ' || message.back() == '.')) {
        message.pop_back();
    }
    if (message.empty()) {
        // Wine lacks the texts of some codes.
        message = "System error " + std::to_string(errorCode);
    }
    return message;
}

} // namespace bk
