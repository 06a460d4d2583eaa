// The instance lock on Windows: the file opened with no sharing at all.
#include "platform/instance_lock.h"

#include "platform/win32/windows_api.h"

namespace bk {

bool TInstanceLock::TryAcquire(const std::string& path) {
    if (Held())
        return true;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    handle_ = reinterpret_cast<intptr_t>(file);
    return true;
}

void TInstanceLock::Release() {
    if (Held()) {
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = kNone;
    }
}

} // namespace bk
