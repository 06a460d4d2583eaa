// The registry class on the Windows registry, through its Unicode functions: names and string
// data are converted here, into the ANSI code page or UTF-8 as the object's encoding asks, so
// that a caller working in UTF-8 sees every name and value exactly.
#include "platform/registry.h"

#include "platform/utf16_text.h"
#include "platform/win32/win32_support.h"

#include <algorithm>
#include <vector>

namespace bk {

namespace {

// Used only when a path is not resolved against the open key (see Impl::Resolve); otherwise the
// open key's handle serves as the base instead.
HKEY RootHandle(RegistryRoot root) {
    // The predefined handles are the root numbers sign-extended to the width of a pointer.
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

// Reads the bytes as little-endian UTF-16 units, so bytes 0x41 0x00 become L'A'. The length is
// halved with truncation, so 5 bytes give 2 units and the odd last byte is dropped.
std::wstring WideOfBytes(const std::string& bytes) {
    std::wstring wide(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < wide.size(); ++i) {
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return wide;
}

// The inverse of WideOfBytes: each unit is stored low byte first, so 0x0041 gives 0x41 then 0x00,
// and the result holds exactly 2 * units bytes with no terminator added.
std::string BytesOfWide(const wchar_t* wide, size_t units) {
    std::string bytes(units * 2, '\0');
    for (size_t i = 0; i < units; ++i) {
        const auto unit = static_cast<uint16_t>(wide[i]);
        bytes[2 * i] = static_cast<char>(unit & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    return bytes;
}

// A name or path of the interface as the registry's UTF-16, and back.
std::wstring WideName(const std::string& name, TRegEncoding encoding) {
    // Unicode objects take the UTF-8 text through UTF-16LE bytes into wchar_t units; all other
    // encodings convert from the ANSI code page.
    return encoding == TRegEncoding::Unicode ? WideOfBytes(Utf8ToUtf16Le(name))
                                             : win32::ToWide(name, CP_ACP);
}

// Takes an explicit unit count rather than a terminator, so names that enumeration reports by
// length convert without their trailing null.
std::string NameOf(const wchar_t* wide, size_t units, TRegEncoding encoding) {
    if (encoding == TRegEncoding::Unicode) {
        return Utf16LeToUtf8(BytesOfWide(wide, units));
    }
    return win32::FromWide(std::wstring(wide, units), CP_ACP);
}

// The key a path is taken below, and the path without its one leading backslash.
struct ResolvedPath {
    // The handle the path is opened below: the open key for relative paths, otherwise the
    // predefined root handle.
    HKEY base;
    // The path in UTF-16, as passed to the registry functions.
    std::wstring subPath;
    // The same path in the caller's encoding, so OpenKey can build currentPath_ without converting
    // back.
    std::string subPathText;
    // True when base is the open key, so OpenKey appends to the current path instead of replacing
    // it.
    bool relative;
};

// Asks for the size alone first, then reads into a buffer two bytes larger, so a string stored
// without its terminator still has room. With no key, or on any failure other than growth, it
// returns false and leaves value untouched.
bool QueryValue(HKEY key, const std::wstring& name, RegValue& value) {
    if (key == nullptr) {
        return false;
    }
    DWORD type = 0;
    DWORD size = 0;
    for (;;) {
        LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
        if (rc != ERROR_SUCCESS) {
            return false;
        }
        std::vector<BYTE> buffer(size + 2);
        DWORD got = static_cast<DWORD>(buffer.size());
        rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, buffer.data(), &got);
        // ERROR_MORE_DATA means the value grew in between.
        if (rc == ERROR_MORE_DATA) {
            size = std::max<DWORD>(got, 2 * size + 16);
            // Starts over with a fresh size query, so the retry reads whatever size the value has
            // by then.
            continue;
        }
        if (rc != ERROR_SUCCESS) {
            return false;
        }
        value.type = type;
        // got now holds the bytes actually written, so the spare bytes of the buffer are not part
        // of the data.
        value.data.assign(reinterpret_cast<const char*>(buffer.data()), got);
        return true;
    }
}

// Selects which enumeration function EnumerateNames calls and which longest-name figure sizes its
// buffer.
enum class NameKind { Values, Subkeys };

// Every value or subkey name of a key, in the registry's order.
void EnumerateNames(HKEY key, NameKind kind, TRegEncoding encoding,
                    std::vector<std::string>& names) {
    // Emptied first, so a caller with no open key gets an empty list rather than stale names.
    names.clear();
    if (key == nullptr) {
        return;
    }
    DWORD longestKey = 0;
    DWORD longestValue = 0;
    // Only the longest subkey and value name lengths are asked for; if the call fails, both stay 0
    // and the buffer starts at two units, to be grown below.
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &longestKey, nullptr, nullptr,
                     &longestValue, nullptr, nullptr, nullptr);
    const DWORD longest = kind == NameKind::Values ? longestValue : longestKey;
    // The two extra units cover the terminator that the enumeration functions write, which the
    // reported lengths leave out.
    std::vector<wchar_t> buffer(longest + 2);
    for (DWORD index = 0;;) {
        // Reset on every call because each call overwrites it with the name's length, terminator
        // excluded.
        DWORD length = static_cast<DWORD>(buffer.size());
        const LONG rc = kind == NameKind::Values
                            ? RegEnumValueW(key, index, buffer.data(), &length, nullptr, nullptr,
                                            nullptr, nullptr)
                            : RegEnumKeyExW(key, index, buffer.data(), &length, nullptr, nullptr,
                                            nullptr, nullptr);
        if (rc == ERROR_MORE_DATA) {
            // The same index is tried again with double the room (2 units, then 4, then 8) until
            // the name fits.
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (rc != ERROR_SUCCESS) {
            // A list cut short would describe the key as holding less than it does.
            throw ERegistryException("Failed to list the contents of a registry key");
        }
        names.push_back(NameOf(buffer.data(), length, encoding));
        // Advanced only after a name is stored, so an index retried after ERROR_MORE_DATA is not
        // skipped.
        ++index;
    }
}

// Deletes a key and its subkeys depth first, since RegDeleteKeyW removes only keys with no
// subkeys. ok is only ever cleared, so a caller that starts it at true learns whether every part
// succeeded.
void DeleteTree(HKEY base, const std::wstring& subPath, bool& ok) {
    win32::RegKey key;
    if (RegOpenKeyExW(base, subPath.c_str(), 0, KEY_READ | KEY_WRITE, key.Receive()) !=
        ERROR_SUCCESS) {
        ok = false;
        return;
    }
    // Enumerate afresh after every deletion: indexes shift as subkeys go. A key name has at most
    // 255 characters.
    for (;;) {
        wchar_t name[512];
        DWORD length = static_cast<DWORD>(std::size(name));
        // Index 0 every time. When listing stops, for no more subkeys or for any error, the loop
        // ends and the delete below decides the outcome.
        if (RegEnumKeyExW(key.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        bool childOk = true;
        // The child is opened relative to this key, so only its own name is passed.
        DeleteTree(key.Get(), std::wstring(name, length), childOk);
        if (!childOk) {
            // One failed child stops the walk, and the parent is then kept, because ok is false at
            // the final step.
            ok = false;
            break;
        }
    }
    // Closed before the key itself goes.
    key.Reset();
    // Deletion goes through the base handle, as a key is removed by naming it under its parent.
    if (ok && RegDeleteKeyW(base, subPath.c_str()) != ERROR_SUCCESS) {
        ok = false;
    }
}

} // namespace

// Turns string-typed data read as UTF-16 into ANSI code-page bytes; other types pass through
// unchanged. String data under two bytes, less than one unit, becomes empty.
RegValue AnsiFormOf(const RegValue& unicode) {
    if (!IsStringType(unicode.type) || unicode.data.size() < 2) {
        return IsStringType(unicode.type) ? RegValue{unicode.type, {}} : unicode;
    }
    return {unicode.type, win32::FromWide(WideOfBytes(unicode.data), CP_ACP)};
}

// The reverse, applied before writing: ANSI string data becomes UTF-16LE bytes, so ASCII 'AB'
// becomes 41 00 42 00, while non-string types pass through.
RegValue UnicodeFormOf(const RegValue& ansi) {
    if (!IsStringType(ansi.type)) {
        return ansi;
    }
    const std::wstring wide = win32::ToWide(ansi.data, CP_ACP);
    return {ansi.type, BytesOfWide(wide.data(), wide.size())};
}

// Holds the open key's handle and its own copy of the encoding, which Resolve uses to convert
// paths.
struct TRegistry::Impl {
    win32::RegKey current;
    TRegEncoding encoding = TRegEncoding::Ansi;

    ResolvedPath Resolve(RegistryRoot root, const std::string& path) const {
        // A leading backslash makes the path absolute below the root even while a key is open;
        // otherwise it is relative to the open key, if any. With Software open, 'Vendor' resolves
        // below Software, '\Vendor' below the root.
        const bool leading = !path.empty() && path[0] == '\\';
        const bool relative = !leading && current;
        const std::string subPath = leading ? path.substr(1) : path;
        return {relative ? current.Get() : RootHandle(root), WideName(subPath, encoding), subPath,
                relative};
    }
};

// The encoding is kept twice: member functions convert names with encoding_, and path resolution
// uses impl_->encoding.
TRegistry::TRegistry(TRegEncoding encoding) : impl_(std::make_unique<Impl>()), encoding_(encoding) {
    impl_->encoding = encoding;
}

TRegistry::~TRegistry() {
    CloseKey();
}

// Closes any open key first, so later relative paths cannot resolve below a key of the previous
// root.
void TRegistry::SetRootKey(RegistryRoot root) {
    CloseKey();
    root_ = root;
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
    const ResolvedPath where = impl_->Resolve(root_, path);
    win32::RegKey key;
    LONG rc;
    if (canCreate) {
        // With canCreate, missing keys along the path are made, and full access is requested.
        rc = RegCreateKeyExW(where.base, where.subPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, key.Receive(), nullptr);
    } else {
        rc = RegOpenKeyExW(where.base, where.subPath.c_str(), 0, KEY_ALL_ACCESS, key.Receive());
        // A key the user may read but not change is still worth opening: everything the
        // system does with an opened key is reading.
        if (rc == ERROR_ACCESS_DENIED) {
            rc = RegOpenKeyExW(where.base, where.subPath.c_str(), 0, KEY_READ, key.Receive());
        }
    }
    if (rc != ERROR_SUCCESS) {
        return false;
    }
    // Built before CloseKey, which clears currentPath_. Opening 'Software' and then 'Vendor' gives
    // 'Software\Vendor'.
    const std::string newPath =
        where.relative ? currentPath_ + "\\" + where.subPathText : where.subPathText;
    // Reached only on success, so a failed OpenKey leaves the current key and path as they were.
    CloseKey();
    impl_->current = std::move(key);
    currentPath_ = newPath;
    return true;
}

// Opens with read access only, so a key that exists but may not be read reports false here;
// KeyUnreadable tells those two cases apart.
bool TRegistry::KeyExists(const std::string& path) {
    const ResolvedPath where = impl_->Resolve(root_, path);
    win32::RegKey key;
    return RegOpenKeyExW(where.base, where.subPath.c_str(), 0, KEY_READ, key.Receive()) ==
           ERROR_SUCCESS;
}

bool TRegistry::KeyUnreadable(const std::string& path) {
    const ResolvedPath where = impl_->Resolve(root_, path);
    win32::RegKey key;
    const LONG rc = RegOpenKeyExW(where.base, where.subPath.c_str(), 0, KEY_READ, key.Receive());
    if (rc == ERROR_SUCCESS) {
        return false;
    }
    // Any failure other than not-found counts as unreadable, access denied among them; a missing
    // key is not unreadable.
    return rc != ERROR_FILE_NOT_FOUND && rc != ERROR_PATH_NOT_FOUND;
}

// Has no effect on this platform and always reports false.
bool TRegistry::DenyReading(const std::string&) {
    return false;
}

void TRegistry::CloseKey() {
    impl_->current.Reset();
    currentPath_.clear();
}

bool TRegistry::HasCurrentKey() const {
    return static_cast<bool>(impl_->current);
}

void TRegistry::GetValueNames(std::vector<std::string>& names) {
    EnumerateNames(impl_->current.Get(), NameKind::Values, encoding_, names);
}

void TRegistry::GetKeyNames(std::vector<std::string>& names) {
    EnumerateNames(impl_->current.Get(), NameKind::Subkeys, encoding_, names);
}

bool TRegistry::ReadRawValue(const std::string& name, RegValue& value) {
    RegValue exact;
    // The name is converted with the object's encoding; the data comes back exactly as stored,
    // before any conversion.
    if (!QueryValue(impl_->current.Get(), WideName(name, encoding_), exact)) {
        return false;
    }
    // Ansi objects see string data in the ANSI code page, while Unicode objects get the stored
    // UTF-16LE bytes.
    value = encoding_ == TRegEncoding::Ansi ? AnsiFormOf(exact) : std::move(exact);
    return true;
}

void TRegistry::WriteRawValue(const std::string& name, const RegValue& value) {
    // For Ansi objects, string data is turned into UTF-16LE first, because RegSetValueExW stores
    // the bytes as given.
    const RegValue exact = encoding_ == TRegEncoding::Ansi ? UnicodeFormOf(value) : value;
    // Having no open key throws just as a failed write does; this function has no false return.
    if (!impl_->current ||
        RegSetValueExW(impl_->current.Get(), WideName(name, encoding_).c_str(), 0, exact.type,
                       reinterpret_cast<const BYTE*>(exact.data.data()),
                       static_cast<DWORD>(exact.data.size())) != ERROR_SUCCESS) {
        throw ERegistryException("Failed to set data for '" + name + "'");
    }
}

bool TRegistry::DeleteValue(const std::string& name) {
    // False both when no key is open and when the value cannot be deleted, for instance when it
    // does not exist.
    return impl_->current && RegDeleteValueW(impl_->current.Get(),
                                             WideName(name, encoding_).c_str()) == ERROR_SUCCESS;
}

// Resolved like OpenKey's paths, so a relative path deletes below the open key. On false, some
// subkeys may already be gone.
bool TRegistry::DeleteKey(const std::string& path) {
    const ResolvedPath where = impl_->Resolve(root_, path);
    bool ok = true;
    DeleteTree(where.base, where.subPath, ok);
    return ok;
}

} // namespace bk
