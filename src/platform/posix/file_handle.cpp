// POSIX file handles: descriptors, with the sharing rules of the open modes kept by flock.
#include "platform/file_handle.h"
#include "platform/file_handle_backend.h"

#include "platform/fault_seam.h"

#include "platform/posix/posix_support.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace bk {

using posix::Fail;

namespace {

// Sharing is emulated with advisory locks, which only opens of this layer respect: readers
// that deny writing share a lock, exclusive opens take it alone, deny-none takes none. A lock
// that is held elsewhere gives EBUSY, the nearest thing to a sharing violation.
int LockFor(FileSharing sharing) {
    switch (sharing) {
    case FileSharing::DenyNone:
        return 0;
    case FileSharing::DenyWrite:
    case FileSharing::DenyRead:
        return LOCK_SH;
    default: // compat and exclusive: nobody else
        return LOCK_EX;
    }
}

bool TakeLock(int fd, int lock) {
    if (lock == 0) {
        return true;
    }
    while (flock(fd, lock | LOCK_NB) != 0) {
        if (errno != EINTR) {
            if (errno == EWOULDBLOCK) {
                errno = EBUSY;
            }
            return false;
        }
    }
    return true;
}

FileHandle CloseAndFail(int fd) {
    const int error = errno;
    close(fd);
    return Fail(error, kInvalidFileHandle);
}

} // namespace

FileHandle FileOpen(const std::string& path, uint16_t mode) {
    if (mode == fmCreate) {
        return FileCreate(path);
    }
    if (fault::Hit(fault::Op::Open)) {
        return kInvalidFileHandle;
    }
    DecodedOpenMode decoded{};
    if (!DecodeOpenMode(mode, decoded)) {
        return Fail(EINVAL, kInvalidFileHandle);
    }
    const bool reading = decoded.access == FileAccess::Read;
    const int flags = reading ? O_RDONLY : decoded.access == FileAccess::Write ? O_WRONLY : O_RDWR;
    const int fd = open(posix::HostPath(path).c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return kInvalidFileHandle;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        return CloseAndFail(fd);
    }
    // Windows opens no folder as a file, and refuses writes to read-only files even to
    // administrators.
    if (S_ISDIR(info.st_mode)) {
        close(fd);
        return Fail(EISDIR, kInvalidFileHandle);
    }
    if (!reading && posix::IsReadOnly(info)) {
        close(fd);
        return Fail(EACCES, kInvalidFileHandle);
    }
    if (!TakeLock(fd, LockFor(decoded.sharing))) {
        return CloseAndFail(fd);
    }
    return fd;
}

FileHandle FileCreate(const std::string& path) {
    if (fault::Hit(fault::Op::Create)) {
        return kInvalidFileHandle;
    }
    const std::string hostPath = posix::HostPath(path);
    struct stat info {};
    if (stat(hostPath.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return Fail(EISDIR, kInvalidFileHandle);
        }
        if (posix::IsReadOnly(info)) {
            return Fail(EACCES, kInvalidFileHandle);
        }
    }
    // Truncate only once the lock is ours, so a file another open holds is left as it is.
    const int fd = open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return kInvalidFileHandle;
    }
    if (!TakeLock(fd, LOCK_EX)) {
        return CloseAndFail(fd);
    }
    // A file that is empty already (a new one above all) is not truncated: on ext4 a truncation
    // to 0 marks the file as a replacement, whose data is then forced to disk when it closes,
    // which made every extracted file wait for the disk.
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || (opened.st_size != 0 && ftruncate(fd, 0) != 0)) {
        return CloseAndFail(fd);
    }
    return fd;
}

int32_t FileRead(FileHandle handle, void* buffer, int32_t count) {
    if (count <= 0) {
        return 0;
    }
    if (fault::Hit(fault::Op::Read)) {
        return -1;
    }
    for (;;) {
        const ssize_t n = read(static_cast<int>(handle), buffer, static_cast<size_t>(count));
        if (n >= 0) {
            return static_cast<int32_t>(n);
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

int32_t detail::WriteToHandle(FileHandle handle, const void* buffer, int32_t count) {
    if (count <= 0) {
        return 0;
    }
    // write() may take fewer bytes than asked; Windows' WriteFile on a disk file takes all or
    // fails, so keep going until everything is written or the system refuses.
    const auto* bytes = static_cast<const char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        const ssize_t n =
            write(static_cast<int>(handle), bytes + total, static_cast<size_t>(count - total));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return total > 0 ? total : -1;
        }
        if (n == 0) {
            break;
        }
        total += static_cast<int32_t>(n);
    }
    return total;
}

int64_t FileSeek(FileHandle handle, int64_t offset, int origin) {
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) {
        return Fail(EINVAL, int64_t{-1});
    }
    return lseek(static_cast<int>(handle), static_cast<off_t>(offset), kWhence[origin]);
}

bool FileSetSize(FileHandle handle, int64_t newSize) {
    if (fault::Hit(fault::Op::SetSize)) {
        return false;
    }
    if (newSize < 0) {
        return Fail(EINVAL, false);
    }
    const int fd = static_cast<int>(handle);
    return ftruncate(fd, static_cast<off_t>(newSize)) == 0 &&
           lseek(fd, static_cast<off_t>(newSize), SEEK_SET) >= 0;
}

bool FileCommit(FileHandle handle) {
    return !fault::Hit(fault::Op::Commit) && fsync(static_cast<int>(handle)) == 0;
}

void FileClose(FileHandle handle) {
    if (handle != kInvalidFileHandle) {
        close(static_cast<int>(handle)); // the locks go with the descriptor
    }
}

uint32_t FileGetDate(FileHandle handle) {
    struct stat info {};
    if (fstat(static_cast<int>(handle), &info) != 0) {
        return kInvalidDosDateTime;
    }
    return posix::DosDateTimeOf(info.st_mtime);
}

bool FileSetDate(FileHandle handle, uint32_t dosDateTime) {
    time_t unixTime = 0;
    if (!posix::UnixTimeOf(dosDateTime, unixTime)) {
        return Fail(EINVAL, false);
    }
    struct timespec times[2] = {{0, UTIME_OMIT}, {unixTime, 0}};
    return futimens(static_cast<int>(handle), times) == 0;
}

void fault::detail::SetInjectedError(bool diskFull) {
    errno = diskFull ? ENOSPC : EACCES;
}

unsigned long LastOSError() {
    return static_cast<unsigned long>(errno);
}

std::string SysErrorMessage(unsigned long errorCode) {
    return std::generic_category().message(static_cast<int>(errorCode));
}

} // namespace bk
