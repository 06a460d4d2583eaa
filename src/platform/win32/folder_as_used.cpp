// The folder as Windows will use it: the system's own normalisation, then the file system's name
// for the longest part that exists.
#include "platform/folder_as_used.h"

#include "platform/win32/win32_support.h"
#include "platform/win32/windows_api.h"

#include <vector>

namespace bk {

namespace {

// The path as the system normalises it before opening it; empty when it cannot.
std::wstring FullPath(const std::wstring& path) {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()),
                                              buffer.data(), nullptr);
        if (length == 0) {
            return {};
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

} // namespace

namespace win32 {

std::wstring FolderAsUsed(const std::wstring& folder) {
    if (folder.empty()) {
        return {};
    }
    std::wstring full = FullPath(folder);
    if (full.empty()) {
        full = folder;
    }
    DropTrailingBackslashes(full);
    // The longest part of the path that exists is named by the file system; the rest, still to
    // be made, follows as normalised. GetFinalPathNameByHandleW needs Vista; where it fails (or
    // the part cannot be opened) the long path name resolves the 8.3 names at least.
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
    return named;
}

} // namespace win32

std::string FolderAsUsed(const std::string& folder) {
    return win32::FromWide(win32::FolderAsUsed(win32::ToWide(folder, CP_ACP)), CP_ACP);
}

} // namespace bk
