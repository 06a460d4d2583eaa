// Raw file handles: open, create, read, write, seek, size, commit and time of one open file.
#pragma once

#include <cstdint>
#include <string>

namespace bk {

// The operating system's handle of an open file (a HANDLE on Windows, a descriptor on POSIX).
using FileHandle = intptr_t;
constexpr FileHandle kInvalidFileHandle = -1;

// Open-mode words: access in the low two bits, sharing in bits 4 to 6, as the file layer of
// the platform writes them. Several words are ORed: fmOpenRead | fmShareDenyWrite = 0x0020.
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;
// Create or truncate, open for reading and writing, shared with nobody.
constexpr uint16_t fmCreate = 0xFFFF;

enum class FileAccess { Read, Write, ReadWrite };
enum class FileSharing { Compat, Exclusive, DenyWrite, DenyRead, DenyNone };
struct DecodedOpenMode {
    FileAccess access;
    FileSharing sharing;
};

// Splits an open-mode word (not fmCreate) into its access and sharing; false for a word with
// an access or sharing value no platform knows.
inline bool DecodeOpenMode(uint16_t mode, DecodedOpenMode& decoded) {
    const unsigned access = mode & 3u;
    const unsigned sharing = (mode & 0xF0u) >> 4;
    if (access > 2 || sharing > 4) {
        return false;
    }
    decoded = {static_cast<FileAccess>(access), static_cast<FileSharing>(sharing)};
    return true;
}

// A packed DOS date-time (date in the high 16 bits, time in the low 16), local time.
// All bits set means "no valid time".
constexpr uint32_t kInvalidDosDateTime = 0xFFFFFFFFu;

// Opens an existing file with an open-mode word (not fmCreate). Sharing: on Windows exactly the
// mode's sharing rule. On POSIX it is best effort with advisory locks between the opens of this
// layer: deny-write and deny-read take a shared lock, exclusive and compat take an exclusive
// lock, deny-none takes none, so only opens through this layer see each other.
// Returns kInvalidFileHandle on failure; LastOSError() then says why.
FileHandle FileOpen(const std::string& path, uint16_t mode);

// Creates the file, or truncates an existing one, for reading and writing, not shared
// (fmCreate). An existing read-only file is refused, as on Windows.
FileHandle FileCreate(const std::string& path);

// Moves up to count bytes; returns the count moved, 0 at the end, -1 on failure.
int32_t FileRead(FileHandle handle, void* buffer, int32_t count);
int32_t FileWrite(FileHandle handle, const void* buffer, int32_t count);

// Moves the file pointer (origin 0 beginning, 1 current, 2 end); returns the new position or -1.
int64_t FileSeek(FileHandle handle, int64_t offset, int origin);

// Makes the file exactly newSize bytes long and leaves the file pointer at newSize.
bool FileSetSize(FileHandle handle, int64_t newSize);

// Asks the operating system to write the file's buffers to the disk.
bool FileCommit(FileHandle handle);

void FileClose(FileHandle handle);

// The file's last-write time as a DOS date-time in local time; kInvalidDosDateTime on failure
// (also for times a DOS date-time cannot hold: before 1980 or after 2107).
uint32_t FileGetDate(FileHandle handle);

// Sets the file's last-write time from a DOS date-time in local time; false on failure.
bool FileSetDate(FileHandle handle, uint32_t dosDateTime);

// The error code of the last failed call of this layer on this thread (GetLastError / errno).
unsigned long LastOSError();

// The system's text for an error code, without a trailing full stop or line break.
std::string SysErrorMessage(unsigned long errorCode);

// A file handle that is closed when it goes out of scope.
class ScopedFileHandle {
public:
    ScopedFileHandle() = default;
    explicit ScopedFileHandle(FileHandle handle) : handle_(handle) {}
    ~ScopedFileHandle() { Reset(); }
    ScopedFileHandle(ScopedFileHandle&& other) noexcept : handle_(other.Release()) {}
    ScopedFileHandle& operator=(ScopedFileHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    ScopedFileHandle(const ScopedFileHandle&) = delete;
    ScopedFileHandle& operator=(const ScopedFileHandle&) = delete;

    FileHandle Get() const { return handle_; }
    bool IsValid() const { return handle_ != kInvalidFileHandle; }
    FileHandle Release() {
        const FileHandle handle = handle_;
        handle_ = kInvalidFileHandle;
        return handle;
    }
    void Reset(FileHandle handle = kInvalidFileHandle) {
        if (handle_ != kInvalidFileHandle) {
            FileClose(handle_);
        }
        handle_ = handle;
    }

private:
    FileHandle handle_ = kInvalidFileHandle;
};

} // namespace bk
