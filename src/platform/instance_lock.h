// A lock that one process at a time holds: a file kept open with no sharing.
#pragma once

#include <cstdint>
#include <string>

namespace bk {

// Held from a successful TryAcquire until Release or destruction; the system lets it go when
// the process ends, however it ends, so a crash never leaves it taken. The file itself stays.
class TInstanceLock {
public:
    TInstanceLock() = default;
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // Creates the file when missing; false when another process (or another lock object of this
    // one) holds it, or when it cannot be created.
    bool TryAcquire(const std::string& path);
    // Keeps trying every 200 ms until timeoutMs has passed.
    bool Acquire(const std::string& path, uint32_t timeoutMs);
    void Release();
    bool Held() const { return handle_ != kNone; }

private:
    static constexpr intptr_t kNone = -1;
    intptr_t handle_ = kNone;
};

} // namespace bk
