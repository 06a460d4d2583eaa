// A lock that one process at a time holds, known by a name; the name of a folder's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace bk {

// Held from a successful TryAcquire until Release or destruction; the system lets it go when
// the process ends, however it ends, so a crash never leaves it taken. Nothing is written where
// the name points: Windows keeps a named semaphore, POSIX a lock on a file of the temporary
// folder. A semaphore, not a mutex, because a mutex lets the thread that holds it take it again.
//
// Windows: the semaphore is made in the Global\ namespace, so processes of every session (a
// scheduled task, another user's desktop) exclude each other, and anyone logged on may open it.
// Only where making it there is refused (ERROR_ACCESS_DENIED: making global objects needs a
// right that a standard user outside session 0 lacks, unless another process has made it
// already) does it fall back to the session's own Local\ namespace, which excludes the
// processes of this session only.
class InstanceLock {
public:
    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // name is any text (FolderLockName's, say). False when another process (or another lock
    // object of this one) holds the lock of that name, or when the lock cannot be made.
    bool TryAcquire(const std::string& name);
    // Keeps trying every 200 ms until timeoutMs has passed.
    bool Acquire(const std::string& name, uint32_t timeoutMs);
    void Release();
    bool Held() const { return impl_ != nullptr; }

private:
    // The platform's held lock; deleting it gives the lock back.
    struct Impl;
    struct ImplDeleter {
        void operator()(Impl* impl) const;
    };
    using HeldLock = std::unique_ptr<Impl, ImplDeleter>;
    // The platform's half of TryAcquire: the lock of that name, or nothing when another holds
    // it or it cannot be made.
    static HeldLock Take(const std::string& name);

    HeldLock impl_;
};

// The folder's path as the file system names it, whatever the spelling it was given in: full,
// without a trailing backslash (a drive's root keeps its own), in upper case, so that
// "c:\tools", "C:\Tools\", "C:\TOOLS~1" and a mapped drive's path all give one text. The part of
// the path that does not exist yet is kept as it was given (in upper case).
//
// Windows: the longest part that exists is opened and named by GetFinalPathNameByHandleW (which
// also sees through 8.3 names, links and mapped drives, given as \\server\share\...); where
// that fails, GetLongPathNameW of its full path names it instead (8.3 names resolved, mapped
// drives kept). Upper case as the system's invariant locale folds it.
// POSIX: realpath of the longest part that exists; ASCII letters upper-cased as well, so that
// two spellings of one folder name one lock on both builds (two folders whose names differ in
// case only share a lock: at worst one waits for the other).
std::string NormalizedFolderPath(const std::string& folder);

// The name of the instance lock of folder: "folder-" and a 64-bit hash of NormalizedFolderPath
// in hexadecimal, so one for every spelling of the folder, short, and valid in a kernel
// object's name and in a file name (no backslash, no colon).
std::string FolderLockName(const std::string& folder);

} // namespace bk
