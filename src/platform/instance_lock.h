// A lock that one process at a time holds, known by a name.
#pragma once

#include <cstdint>
#include <string>

namespace bk {

// Held from a successful TryAcquire until Release or destruction; the system lets it go when
// the process ends, however it ends, so a crash never leaves it taken. Nothing is written where
// the name points: Windows keeps a named semaphore of the session, POSIX a lock on a file of
// the temporary folder. A semaphore, not a mutex, because a mutex lets the thread that holds it
// take it again.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // name is any text (a folder's path, say). False when another process (or another lock
    // object of this one) holds the lock of that name, or when the lock cannot be made.
    bool TryAcquire(const std::string& name);
    // Keeps trying every 200 ms until timeoutMs has passed.
    bool Acquire(const std::string& name, uint32_t timeoutMs);
    void Release();
    bool Held() const { return handle_ != kNone; }

private:
    static constexpr intptr_t kNone = -1;
    intptr_t handle_ = kNone;
};

} // namespace bk
