// The instance lock on Windows: a named semaphore of one unit, global where the system lets us;
// and folders named as the file system names them.
#include "platform/instance_lock.h"

#include "platform/win32/win32_support.h"
#include "platform/win32/windows_api.h"

#include <sddl.h>

#include <string>
#include <vector>

namespace bk {

namespace {

// What any process may do with the lock (wait for it, give its unit back), and nothing more.
constexpr DWORD kLockAccess = SYNCHRONIZE | SEMAPHORE_MODIFY_STATE;

// Every logged-on user may wait for the lock and give it back, so a process of another account
// is excluded too (a standard user could not open the semaphore an elevated one made under the
// default rights). The system and the administrators may do anything with it.
const wchar_t kLockRights[] = L"D:(A;;0x00100002;;;AU)(A;;GA;;;SY)(A;;GA;;;BA)";

win32::KernelHandle MakeSemaphore(const std::wstring& name) {
    win32::LocalMemory descriptor;
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    // Without the descriptor (it cannot fail for a fixed text, but should it) the system's
    // default rights apply: the lock still works within one account.
    PSECURITY_DESCRIPTOR raw = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(kLockRights, SDDL_REVISION_1, &raw,
                                                             nullptr)) {
        descriptor.Reset(raw);
        attributes.lpSecurityDescriptor = raw;
    }
    return win32::KernelHandle(
        CreateSemaphoreExW(attributes.lpSecurityDescriptor ? &attributes : nullptr, 1, 1,
                           name.c_str(), 0, kLockAccess));
}

std::wstring UpperCase(const std::wstring& text) {
    if (text.empty()) {
        return text;
    }
    std::wstring result(text.size(), L'\0');
    const int length =
        LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.c_str(), static_cast<int>(text.size()),
                     result.data(), static_cast<int>(result.size()));
    if (length <= 0) {
        // CharUpperBuffW folds as the user's locale does: near enough for a lock's name.
        result = text;
        CharUpperBuffW(result.data(), static_cast<DWORD>(result.size()));
        return result;
    }
    result.resize(static_cast<size_t>(length));
    return result;
}

} // namespace

struct InstanceLock::Impl {
    win32::KernelHandle semaphore;
};

void InstanceLock::ImplDeleter::operator()(Impl* impl) const {
    ReleaseSemaphore(impl->semaphore.Get(), 1, nullptr);
    delete impl;
}

InstanceLock::HeldLock InstanceLock::Take(const std::string& name) {
    // Kernel object names take no backslash after the namespace.
    std::string text = "Bokarin ";
    for (char c : name) {
        text += c == '\\' ? '/' : c;
    }
    const std::wstring object = win32::ToWide(text, CP_ACP);
    win32::KernelHandle semaphore = MakeSemaphore(L"Global\\" + object);
    if (!semaphore && GetLastError() == ERROR_ACCESS_DENIED) {
        semaphore = MakeSemaphore(L"Local\\" + object);
    }
    if (!semaphore) {
        return nullptr;
    }
    // The unit goes back when its holder releases it or ends; a holder that crashed closes its
    // handle with its process, and the object (unit and all) goes with the last handle.
    if (WaitForSingleObject(semaphore.Get(), 0) != WAIT_OBJECT_0) {
        return nullptr;
    }
    return HeldLock(new Impl{std::move(semaphore)});
}

std::string NormalizedFolderPath(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    // The longest part of the path that exists as the file system names it (GetFinalPathName,
    // else the long path name), the rest as normalised: see FolderAsUsed.
    return win32::FromWide(UpperCase(win32::FolderAsUsed(win32::ToWide(folder, CP_ACP))), CP_ACP);
}

} // namespace bk
