// POSIX files and folders by path, keeping the Windows rules the rest of the system relies on.
#include "platform/file_system.h"

#include "platform/fault_seam.h"
#include "platform/file_handle.h"
#include "platform/path.h"
#include "platform/posix/posix_support.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bk {

using posix::Fail;
using posix::HostPath;

namespace {

// HostPath turns the system-form path into the host's before stat, which follows symbolic links.
bool StatOf(const std::string& path, struct stat& info) {
    return stat(HostPath(path).c_str(), &info) == 0;
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat info {};
    return StatOf(path, info) && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return StatOf(path, info) && S_ISDIR(info.st_mode);
}

bool CreateDir(const std::string& path) {
    if (fault::Hit(fault::Op::CreateFolder)) {
        return false;
    }
    return mkdir(HostPath(path).c_str(), 0777) == 0;
}

bool RemoveDir(const std::string& path) {
    return rmdir(HostPath(path).c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
    if (fault::Hit(fault::Op::Remove)) {
        return false;
    }
    struct stat info {};
    if (!StatOf(path, info)) {
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        return Fail(EISDIR, false);
    }
    // Windows deletes no read-only file.
    if (posix::IsReadOnly(info)) {
        return Fail(EACCES, false);
    }
    return unlink(HostPath(path).c_str()) == 0;
}

bool RenameFile(const std::string& oldPath, const std::string& newPath) {
    if (fault::Hit(fault::Op::Rename)) {
        return false;
    }
    const std::string from = HostPath(oldPath);
    const std::string to = HostPath(newPath);
    // RENAME_NOREPLACE makes the rename fail with EEXIST rather than overwrite an existing target,
    // in one step with no gap between test and rename.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // EINVAL or ENOSYS means the flag or the call is not supported; any other errno, EEXIST above
    // all, is a real refusal kept for the caller.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // File systems without the no-replace flag: test, then rename (a race we accept there).
    struct stat info {};
    // lstat, so that a dangling symbolic link at the target also counts as taken.
    if (lstat(to.c_str(), &info) == 0) {
        return Fail(EEXIST, false);
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

MoveOutcome MoveByRename(const std::string& oldPath, const std::string& newPath) {
    // RenameFile counts the call for the fault seam; an injected failure leaves errno alone.
    errno = 0;
    if (RenameFile(oldPath, newPath)) {
        return MoveOutcome::Moved;
    }
    // EXDEV marks a move across file systems, which rename cannot do; errno was zeroed so an
    // injected failure comes out as Failed.
    return errno == EXDEV ? MoveOutcome::OtherVolume : MoveOutcome::Failed;
}

// Unlike RenameFile this replaces an existing target, but only a writable file: a folder gives
// EISDIR and a read-only file EACCES.
bool RenameReplacing(const std::string& oldPath, const std::string& newPath) {
    if (fault::Hit(fault::Op::Rename)) {
        return false;
    }
    struct stat info {};
    if (StatOf(newPath, info)) {
        if (S_ISDIR(info.st_mode)) {
            return Fail(EISDIR, false);
        }
        if (posix::IsReadOnly(info)) {
            return Fail(EACCES, false);
        }
    }
    return rename(HostPath(oldPath).c_str(), HostPath(newPath).c_str()) == 0;
}

int32_t FileGetAttr(const std::string& path) {
    struct stat info {};
    if (!StatOf(path, info)) {
        return -1;
    }
    // Trailing backslashes are dropped, all but a lone one, so that "C:\Dir\\" hands the name
    // "Dir" to AttributesOf.
    std::string name = path;
    while (name.size() > 1 && name.back() == '\\') {
        name.pop_back();
    }
    const size_t slash = name.find_last_of('\\');
    return static_cast<int32_t>(
        posix::AttributesOf(slash == std::string::npos ? name : name.substr(slash + 1), info));
}

bool FileSetAttr(const std::string& path, uint32_t attributes) {
    struct stat info {};
    if (!StatOf(path, info)) {
        return false;
    }
    mode_t mode = info.st_mode & 07777;
    // Read-only clears every write bit; clearing it on a read-only file gives back the owner's
    // write bit only.
    if ((attributes & faReadOnly) != 0) {
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    } else if (posix::IsReadOnly(info)) {
        mode |= S_IWUSR;
    }
    // chmod is skipped when the permission bits would not change, so such a call succeeds without
    // it.
    return mode == (info.st_mode & 07777) || chmod(HostPath(path).c_str(), mode) == 0;
}

bool FileSetDate(const std::string& path, uint32_t dosDateTime) {
    time_t unixTime = 0;
    if (!posix::UnixTimeOf(dosDateTime, unixTime)) {
        return Fail(EINVAL, false);
    }
    // The access time is UTIME_OMIT and stays as it is; only the modification time is set, in
    // whole seconds.
    struct timespec times[2] = {{0, UTIME_OMIT}, {unixTime, 0}};
    return utimensat(AT_FDCWD, HostPath(path).c_str(), times, 0) == 0;
}

std::string CurrentFolder() {
    std::string buffer(4096, '\0');
    // getcwd fails with ERANGE while the buffer is too small; it doubles from 4096 until the path
    // fits.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return posix::SystemPath(buffer);
}

bool SetCurrentFolder(const std::string& path) {
    return chdir(HostPath(path).c_str()) == 0;
}

std::string TempFolder() {
    // An unset or empty TMPDIR falls back to /tmp; the result always ends in a backslash.
    const char* fromEnvironment = std::getenv("TMPDIR");
    const std::string folder =
        fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "/tmp";
    return WithTrailingBackslash(posix::SystemPath(folder));
}

std::string ThirtyTwoBitView(const std::string& path) {
    return path;
}

std::string MakeUniqueTempFile(const std::string& folder, const std::string& prefix,
                               unsigned unique) {
    // At most three characters of the prefix are used: folder "C:\T", prefix "bkup" and unique
    // 0x1A2B give "C:\T\bku1A2B.TMP", and a nonzero unique creates no file.
    const std::string stem = WithTrailingBackslash(folder) + prefix.substr(0, 3);
    auto nameFor = [&stem](unsigned number) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
        return stem + hex + ".TMP";
    };
    if (unique != 0) {
        return nameFor(unique);
    }
    // As GetTempFileName: start from the clock and step through the 65535 numbers until a name
    // can be created exclusively.
    const auto start =
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFF);
    for (unsigned step = 0; step < 0xFFFF; ++step) {
        // Numbers run from 1 to 65535, never 0: start 65534 gives 65535, then 1, 2 and on.
        const unsigned number = (start + step) % 0xFFFF + 1;
        const std::string path = nameFor(number);
        // O_EXCL fails with EEXIST when the name is taken, so testing and claiming are one step;
        // the empty file stays as the reservation.
        const int fd = open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        // Any other error stops the search at once with an empty name and open's errno.
        if (errno != EEXIST) {
            return {};
        }
    }
    return Fail(EEXIST, std::string{});
}

// On POSIX there is nothing to silence: the guard only stores 0.
CriticalErrorsSilenced::CriticalErrorsSilenced() : previous_(0) {}
CriticalErrorsSilenced::~CriticalErrorsSilenced() = default;

} // namespace bk
