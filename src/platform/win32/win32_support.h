// What the Win32 code shares: one owner for every OS handle, FILETIME to and from DOS date-times,
// text to and from UTF-16.
#pragma once

#include "platform/win32/windows_api.h"

#include <cstdint>
#include <string>

namespace bk::win32 {

// The one owner of an OS handle: closes it once, when the owner goes or is given another.
// Traits give the handle type (Handle), the value meaning none (Invalid), which values are
// handles to close (IsValid) and how one is closed (Close).
// Closing keeps the calling thread's last error, so an owner that goes out of scope on a
// failure path leaves the failure's code for the caller to read.
template <typename Traits> class ScopedHandle {
public:
    using Handle = typename Traits::Handle;

    ScopedHandle() = default;
    explicit ScopedHandle(Handle handle) : handle_(handle) {}
    ~ScopedHandle() { Reset(); }
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.Release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    explicit operator bool() const { return Traits::IsValid(handle_); }
    Handle Get() const { return handle_; }

    // Closes the handle held, if any, and takes the one given.
    void Reset(Handle handle = Traits::Invalid()) {
        const Handle old = handle_;
        handle_ = handle;
        if (Traits::IsValid(old) && old != handle) {
            const DWORD error = GetLastError();
            Traits::Close(old);
            SetLastError(error);
        }
    }
    // Gives the handle up without closing it.
    Handle Release() {
        const Handle handle = handle_;
        handle_ = Traits::Invalid();
        return handle;
    }
    // For the functions that hand a new handle back through a pointer (RegOpenKeyEx): closes
    // the handle held, then lets the call fill the owner in.
    Handle* Receive() {
        Reset();
        return &handle_;
    }

private:
    Handle handle_ = Traits::Invalid();
};

// Kernel objects: files, processes, threads. Some calls fail with null, CreateFile with
// INVALID_HANDLE_VALUE; neither is closed.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle handle) {
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    }
    static void Close(Handle handle) { CloseHandle(handle); }
};

// FindFirstFile's search handles.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle handle) { return handle != INVALID_HANDLE_VALUE; }
    static void Close(Handle handle) { FindClose(handle); }
};

// Registry keys opened or created by the program; the predefined root keys are never owned.
struct RegKeyTraits {
    using Handle = HKEY;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle handle) { return handle != nullptr; }
    static void Close(Handle handle) { RegCloseKey(handle); }
};

// Memory the system allocated for the caller with LocalAlloc (FormatMessage's texts).
struct LocalMemoryTraits {
    using Handle = HLOCAL;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle handle) { return handle != nullptr; }
    static void Close(Handle handle) { LocalFree(handle); }
};

// Fonts, bitmaps and the other objects DeleteObject frees.
template <typename GdiHandle> struct GdiObjectTraits {
    using Handle = GdiHandle;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle handle) { return handle != nullptr; }
    static void Close(Handle handle) { DeleteObject(handle); }
};

// Icons made or loaded (not shared) by the program.
struct IconTraits {
    using Handle = HICON;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle handle) { return handle != nullptr; }
    static void Close(Handle handle) { DestroyIcon(handle); }
};

// The screen's device context, from GetDC(nullptr).
struct ScreenDcTraits {
    using Handle = HDC;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle handle) { return handle != nullptr; }
    static void Close(Handle handle) { ReleaseDC(nullptr, handle); }
};

using KernelHandle = ScopedHandle<KernelHandleTraits>;
using FindHandle = ScopedHandle<FindHandleTraits>;
using RegKey = ScopedHandle<RegKeyTraits>;
using LocalMemory = ScopedHandle<LocalMemoryTraits>;
template <typename GdiHandle> using GdiObject = ScopedHandle<GdiObjectTraits<GdiHandle>>;
using Icon = ScopedHandle<IconTraits>;
using ScreenDc = ScopedHandle<ScreenDcTraits>;

// A UTC file time as a DOS date-time in local time; kInvalidDosDateTime when it cannot be one.
uint32_t DosDateTimeOf(const FILETIME& utc);
// A DOS date-time in local time as a UTC file time; false when its fields are not a real time.
bool FileTimeOf(uint32_t dosDateTime, FILETIME& utc);

// Text of a code page (CP_ACP, CP_UTF8, CP_OEMCP, ...) as UTF-16, and UTF-16 as text of one;
// empty when it cannot be converted.
std::wstring ToWide(const std::string& text, UINT codePage);
std::string FromWide(const std::wstring& text, UINT codePage);

// The folder as the system will use it (FolderAsUsed of folder_as_used.h), in UTF-16 throughout:
// the instance lock names a folder by it too.
std::wstring FolderAsUsed(const std::wstring& folder);

// Windows refuses to write, replace or delete a read-only file. Wine maps the attribute to the
// Unix write permission, which root passes, so the check is made here as well: true (with
// ERROR_ACCESS_DENIED) when path is an existing read-only file.
bool RefuseReadOnly(const std::string& path);

} // namespace bk::win32
