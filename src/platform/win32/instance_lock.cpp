// The instance lock on Windows: a named semaphore of one unit in the session's namespace.
#include "platform/instance_lock.h"

#include "platform/win32/win32_support.h"
#include "platform/win32/windows_api.h"

#include <string>

namespace bk {

bool InstanceLock::TryAcquire(const std::string& name) {
    if (Held()) {
        return true;
    }
    // Kernel object names take no backslash after the namespace.
    std::string text = "Local\\Bokarin ";
    for (char c : name) {
        text += c == '\\' ? '/' : c;
    }
    HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 1, win32::ToWide(text, CP_ACP).c_str());
    if (semaphore == nullptr) {
        return false;
    }
    // The unit goes back when its holder releases it or ends; a holder that crashed closes its
    // handle with its process, and the object (unit and all) goes with the last handle.
    if (WaitForSingleObject(semaphore, 0) != WAIT_OBJECT_0) {
        CloseHandle(semaphore);
        return false;
    }
    handle_ = reinterpret_cast<intptr_t>(semaphore);
    return true;
}

void InstanceLock::Release() {
    if (Held()) {
        HANDLE semaphore = reinterpret_cast<HANDLE>(handle_);
        ReleaseSemaphore(semaphore, 1, nullptr);
        CloseHandle(semaphore);
        handle_ = kNone;
    }
}

} // namespace bk
