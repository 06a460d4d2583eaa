// The registry class on the Windows registry, through its ANSI functions (the process's code page).
#include "platform/registry.h"

#include "platform/win32/win32_support.h"

#include <algorithm>
#include <vector>

namespace bk {

namespace {

HKEY RootHandle(RegistryRoot root) {
    // The predefined handles are the root numbers sign-extended to the width of a pointer.
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

// The key a path is taken below, and the path without its one leading backslash.
struct ResolvedPath {
    HKEY base;
    std::string subPath;
    bool relative;
};

bool QueryValue(HKEY key, const std::string& name, RegValue& value) {
    if (key == nullptr) {
        return false;
    }
    DWORD type = 0;
    DWORD size = 0;
    for (;;) {
        LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
        if (rc != ERROR_SUCCESS) {
            return false;
        }
        // The size asked first may be larger than what the ANSI conversion gives; the second
        // call reports the true size. ERROR_MORE_DATA means the value grew in between.
        std::vector<BYTE> buffer(size + 2);
        DWORD got = static_cast<DWORD>(buffer.size());
        rc = RegQueryValueExA(key, name.c_str(), nullptr, &type, buffer.data(), &got);
        if (rc == ERROR_MORE_DATA) {
            size = std::max<DWORD>(got, 2 * size + 16);
            continue;
        }
        if (rc != ERROR_SUCCESS) {
            return false;
        }
        value.type = type;
        value.data.assign(reinterpret_cast<const char*>(buffer.data()), got);
        return true;
    }
}

enum class NameKind { Values, Subkeys };

// Every value or subkey name of a key, in the registry's order.
void EnumerateNames(HKEY key, NameKind kind, std::vector<std::string>& names) {
    names.clear();
    if (key == nullptr) {
        return;
    }
    DWORD longestKey = 0;
    DWORD longestValue = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, &longestKey, nullptr, nullptr,
                     &longestValue, nullptr, nullptr, nullptr);
    // The longest name is counted in UTF-16 units; a double-byte code page may need twice that.
    const DWORD longest = kind == NameKind::Values ? longestValue : longestKey;
    std::vector<char> buffer(2 * longest + 2);
    for (DWORD index = 0;;) {
        DWORD length = static_cast<DWORD>(buffer.size());
        const LONG rc = kind == NameKind::Values
                            ? RegEnumValueA(key, index, buffer.data(), &length, nullptr, nullptr,
                                            nullptr, nullptr)
                            : RegEnumKeyExA(key, index, buffer.data(), &length, nullptr, nullptr,
                                            nullptr, nullptr);
        if (rc == ERROR_MORE_DATA) {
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
        names.emplace_back(buffer.data(), length);
        ++index;
    }
}

void DeleteTree(HKEY base, const std::string& subPath, bool& ok) {
    win32::RegKey key;
    if (RegOpenKeyExA(base, subPath.c_str(), 0, KEY_READ | KEY_WRITE, key.Receive()) !=
        ERROR_SUCCESS) {
        ok = false;
        return;
    }
    // Enumerate afresh after every deletion: indexes shift as subkeys go.
    for (;;) {
        char name[512];
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        bool childOk = true;
        DeleteTree(key.Get(), name, childOk);
        if (!childOk) {
            ok = false;
            break;
        }
    }
    // Closed before the key itself goes.
    key.Reset();
    if (ok && RegDeleteKeyA(base, subPath.c_str()) != ERROR_SUCCESS) {
        ok = false;
    }
}

} // namespace

struct TRegistry::Impl {
    win32::RegKey current;

    ResolvedPath Resolve(RegistryRoot root, const std::string& path) const {
        const bool leading = !path.empty() && path[0] == '\\';
        const bool relative = !leading && current;
        return {relative ? current.Get() : RootHandle(root), leading ? path.substr(1) : path,
                relative};
    }
};

TRegistry::TRegistry() : impl_(std::make_unique<Impl>()) {}

TRegistry::~TRegistry() {
    CloseKey();
}

void TRegistry::SetRootKey(RegistryRoot root) {
    CloseKey();
    root_ = root;
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
    const ResolvedPath where = impl_->Resolve(root_, path);
    win32::RegKey key;
    LONG rc;
    if (canCreate) {
        rc = RegCreateKeyExA(where.base, where.subPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, key.Receive(), nullptr);
    } else {
        rc = RegOpenKeyExA(where.base, where.subPath.c_str(), 0, KEY_ALL_ACCESS, key.Receive());
        // A key the user may read but not change is still worth opening: everything the
        // system does with an opened key is reading.
        if (rc == ERROR_ACCESS_DENIED) {
            rc = RegOpenKeyExA(where.base, where.subPath.c_str(), 0, KEY_READ, key.Receive());
        }
    }
    if (rc != ERROR_SUCCESS) {
        return false;
    }
    const std::string newPath =
        where.relative ? currentPath_ + "\\" + where.subPath : where.subPath;
    CloseKey();
    impl_->current = std::move(key);
    currentPath_ = newPath;
    return true;
}

bool TRegistry::KeyExists(const std::string& path) {
    const ResolvedPath where = impl_->Resolve(root_, path);
    win32::RegKey key;
    return RegOpenKeyExA(where.base, where.subPath.c_str(), 0, KEY_READ, key.Receive()) ==
           ERROR_SUCCESS;
}

bool TRegistry::KeyUnreadable(const std::string& path) {
    const ResolvedPath where = impl_->Resolve(root_, path);
    win32::RegKey key;
    const LONG rc = RegOpenKeyExA(where.base, where.subPath.c_str(), 0, KEY_READ, key.Receive());
    if (rc == ERROR_SUCCESS) {
        return false;
    }
    return rc != ERROR_FILE_NOT_FOUND && rc != ERROR_PATH_NOT_FOUND;
}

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
    EnumerateNames(impl_->current.Get(), NameKind::Values, names);
}

void TRegistry::GetKeyNames(std::vector<std::string>& names) {
    EnumerateNames(impl_->current.Get(), NameKind::Subkeys, names);
}

bool TRegistry::ReadRawValue(const std::string& name, RegValue& value) {
    return QueryValue(impl_->current.Get(), name, value);
}

void TRegistry::WriteRawValue(const std::string& name, const RegValue& value) {
    if (!impl_->current || RegSetValueExA(impl_->current.Get(), name.c_str(), 0, value.type,
                                          reinterpret_cast<const BYTE*>(value.data.data()),
                                          static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS) {
        throw ERegistryException("Failed to set data for '" + name + "'");
    }
}

bool TRegistry::DeleteValue(const std::string& name) {
    return impl_->current && RegDeleteValueA(impl_->current.Get(), name.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::DeleteKey(const std::string& path) {
    const ResolvedPath where = impl_->Resolve(root_, path);
    bool ok = true;
    DeleteTree(where.base, where.subPath, ok);
    return ok;
}

} // namespace bk
