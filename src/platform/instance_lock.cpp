// Taking, waiting for and giving back the instance lock, and the lock names of folders: the
// portable half.
#include "platform/instance_lock.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace bk {

InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock() {
    Release();
}

bool InstanceLock::TryAcquire(const std::string& name) {
    if (!Held()) {
        impl_ = Take(name);
    }
    return Held();
}

void InstanceLock::Release() {
    impl_.reset();
}

bool InstanceLock::Acquire(const std::string& name, uint32_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (TryAcquire(name)) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

std::string FolderLockName(const std::string& folder) {
    // FNV-1a: a path is no secret to keep and no attacker's input, so a plain hash is enough to
    // tell folders apart. (On Windows a character outside the ANSI code page reads as '?' in the
    // path; two folders told apart by such characters only share a lock, which costs a wait.)
    uint64_t hash = 0xCBF29CE484222325u;
    for (unsigned char c : NormalizedFolderPath(folder)) {
        hash = (hash ^ c) * 0x100000001B3u;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(hash));
    return std::string("folder-") + hex;
}

} // namespace bk
