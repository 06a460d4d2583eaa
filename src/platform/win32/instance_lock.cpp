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

std::wstring FullPath(const std::wstring& path) {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()),
                                              buffer.data(), nullptr);
        if (length == 0) {
            return path;
        }
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(length + 1);
    }
}

// The path as the file system names the file or folder there; empty when it cannot be opened
// or named. A handle opened without any access right would do, but Wine wants one to read the
// attributes.
std::wstring FinalPath(const std::wstring& path) {
    const win32::KernelHandle handle(CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle) {
        return {};
    }
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(handle.Get(), buffer.data(),
                                                       static_cast<DWORD>(buffer.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            std::wstring result(buffer.data(), length);
            if (result.rfind(L"\\\\?\\UNC\\", 0) == 0) {
                return L"\\" + result.substr(7);
            }
            if (result.rfind(L"\\\\?\\", 0) == 0) {
                return result.substr(4);
            }
            return result;
        }
        buffer.resize(length + 1);
    }
}

// The long form of an existing path (every 8.3 component spelled out); empty when it fails.
std::wstring LongPath(const std::wstring& path) {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD length =
            GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(length + 1);
    }
}

// A drive's root ("C:\") keeps its backslash; every other path loses its trailing ones.
void DropTrailingBackslashes(std::wstring& path) {
    while (path.size() > 1 && path.back() == L'\\' && !(path.size() == 3 && path[1] == L':')) {
        path.pop_back();
    }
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
    std::wstring full = FullPath(win32::ToWide(folder, CP_ACP));
    DropTrailingBackslashes(full);
    // The longest part of the path that exists is named by the file system; the rest, still to
    // be made, is kept as given. GetFinalPathNameByHandleW needs Vista; where it fails (or the
    // part cannot be opened) the long path name resolves the 8.3 names at least.
    std::wstring head = full;
    std::wstring tail;
    std::wstring named;
    for (;;) {
        named = FinalPath(head);
        if (named.empty()) {
            named = LongPath(head);
        }
        if (!named.empty()) {
            DropTrailingBackslashes(named);
            if (!tail.empty() && named.back() == L'\\') {
                named.pop_back(); // a root: the tail brings its own backslash
            }
            named += tail;
            break;
        }
        const size_t slash = head.find_last_of(L'\\');
        // Nothing above a drive's root or a share ("\\server" alone cannot be opened).
        if (slash == std::wstring::npos || slash <= 1 || head.size() <= 3) {
            named = full;
            break;
        }
        tail = head.substr(slash) + tail;
        head.erase(slash);
        if (head.size() == 2 && head[1] == L':') {
            head += L'\\';
        }
    }
    DropTrailingBackslashes(named);
    return win32::FromWide(UpperCase(named), CP_ACP);
}

} // namespace bk
