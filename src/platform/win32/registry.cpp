// The registry class on the Windows registry, through its ANSI functions (the process's code page).
#include "platform/registry.h"

#include "platform/win32/windows_api.h"

#include <algorithm>
#include <vector>

namespace bk {

namespace {

HKEY RootHandle(TRootKey root) {
    // The predefined handles are the root numbers sign-extended to the width of a pointer.
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

// The key a path is taken below, and the path without its one leading backslash.
struct ResolvedPath {
    HKEY base;
    std::string subPath;
    bool relative;
};

std::string InvalidDataType(const std::string& name) {
    return "Invalid data type for '" + name + "'";
}

bool QueryValue(HKEY key, const std::string& name, TRegValue& value) {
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

void DeleteTree(HKEY base, const std::string& subPath, bool& ok) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(base, subPath.c_str(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) {
        ok = false;
        return;
    }
    // Enumerate afresh after every deletion: indexes shift as subkeys go.
    for (;;) {
        char name[512];
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        bool childOk = true;
        DeleteTree(key, name, childOk);
        if (!childOk) {
            ok = false;
            break;
        }
    }
    RegCloseKey(key);
    if (ok && RegDeleteKeyA(base, subPath.c_str()) != ERROR_SUCCESS) {
        ok = false;
    }
}

} // namespace

struct TRegistry::Impl {
    HKEY current = nullptr;

    ResolvedPath Resolve(TRootKey root, const std::string& path) const {
        const bool leading = !path.empty() && path[0] == '\\';
        const bool relative = !leading && current != nullptr;
        return {relative ? current : RootHandle(root), leading ? path.substr(1) : path, relative};
    }
};

TRegistry::TRegistry() : impl_(std::make_unique<Impl>()) {}

TRegistry::~TRegistry() {
    CloseKey();
}

void TRegistry::SetRootKey(TRootKey root) {
    CloseKey();
    root_ = root;
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
    const ResolvedPath where = impl_->Resolve(root_, path);
    HKEY key = nullptr;
    LONG rc;
    if (canCreate) {
        rc = RegCreateKeyExA(where.base, where.subPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr);
    } else {
        rc = RegOpenKeyExA(where.base, where.subPath.c_str(), 0, KEY_ALL_ACCESS, &key);
        // A key the user may read but not change is still worth opening: everything the
        // system does with an opened key is reading.
        if (rc == ERROR_ACCESS_DENIED) {
            rc = RegOpenKeyExA(where.base, where.subPath.c_str(), 0, KEY_READ, &key);
        }
    }
    if (rc != ERROR_SUCCESS) {
        return false;
    }
    const std::string newPath =
        where.relative ? currentPath_ + "\\" + where.subPath : where.subPath;
    CloseKey();
    impl_->current = key;
    currentPath_ = newPath;
    return true;
}

bool TRegistry::KeyExists(const std::string& path) {
    const ResolvedPath where = impl_->Resolve(root_, path);
    HKEY key = nullptr;
    if (RegOpenKeyExA(where.base, where.subPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

void TRegistry::CloseKey() {
    if (impl_->current != nullptr) {
        RegCloseKey(impl_->current);
        impl_->current = nullptr;
    }
    currentPath_.clear();
}

bool TRegistry::HasCurrentKey() const {
    return impl_->current != nullptr;
}

std::string TRegistry::ReadString(const std::string& name) {
    TRegValue value;
    if (!QueryValue(impl_->current, name, value)) {
        return {};
    }
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) {
        throw ERegistryException(InvalidDataType(name));
    }
    return value.data.substr(0, value.data.find('\0'));
}

void TRegistry::GetValueNames(std::vector<std::string>& names) {
    names.clear();
    if (impl_->current == nullptr) {
        return;
    }
    DWORD maxLength = 0;
    RegQueryInfoKeyA(impl_->current, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &maxLength, nullptr, nullptr, nullptr);
    // The longest name is counted in UTF-16 units; a double-byte code page may need twice that.
    std::vector<char> buffer(2 * maxLength + 2);
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(buffer.size());
        const LONG rc = RegEnumValueA(impl_->current, index, buffer.data(), &length, nullptr,
                                      nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA) {
            buffer.resize(buffer.size() * 2);
            --index;
            continue;
        }
        if (rc != ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(buffer.data(), length);
    }
}

void TRegistry::GetKeyNames(std::vector<std::string>& names) {
    names.clear();
    if (impl_->current == nullptr) {
        return;
    }
    DWORD maxLength = 0;
    RegQueryInfoKeyA(impl_->current, nullptr, nullptr, nullptr, nullptr, &maxLength, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> buffer(2 * maxLength + 2);
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(buffer.size());
        const LONG rc = RegEnumKeyExA(impl_->current, index, buffer.data(), &length, nullptr,
                                      nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA) {
            buffer.resize(buffer.size() * 2);
            --index;
            continue;
        }
        if (rc != ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(buffer.data(), length);
    }
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
    TRegValue value;
    if (!QueryValue(impl_->current, name, value)) {
        return TRegDataType::rdUnknown;
    }
    switch (value.type) {
    case REG_SZ:
        return TRegDataType::rdString;
    case REG_EXPAND_SZ:
        return TRegDataType::rdExpandString;
    case REG_DWORD:
        return TRegDataType::rdInteger;
    case REG_BINARY:
        return TRegDataType::rdBinary;
    default:
        return TRegDataType::rdUnknown;
    }
}

int32_t TRegistry::ReadInteger(const std::string& name) {
    TRegValue value;
    if (!QueryValue(impl_->current, name, value) || value.type != REG_DWORD ||
        value.data.size() != 4) {
        throw ERegistryException(InvalidDataType(name));
    }
    uint32_t result = 0;
    for (int i = 3; i >= 0; --i) {
        result = (result << 8) | static_cast<uint8_t>(value.data[static_cast<size_t>(i)]);
    }
    return static_cast<int32_t>(result);
}

int32_t TRegistry::GetDataSize(const std::string& name) {
    TRegValue value;
    if (!QueryValue(impl_->current, name, value)) {
        return -1;
    }
    return static_cast<int32_t>(value.data.size());
}

int32_t TRegistry::ReadBinaryData(const std::string& name, void* buffer, int32_t bufferSize) {
    TRegValue value;
    if (!QueryValue(impl_->current, name, value)) {
        throw ERegistryException("Invalid value for '" + name + "'");
    }
    if (value.type == REG_SZ || value.type == REG_EXPAND_SZ || value.type == REG_DWORD ||
        bufferSize < static_cast<int32_t>(value.data.size())) {
        throw ERegistryException(InvalidDataType(name));
    }
    std::copy(value.data.begin(), value.data.end(), static_cast<char*>(buffer));
    return static_cast<int32_t>(value.data.size());
}

bool TRegistry::ReadRawValue(const std::string& name, TRegValue& value) {
    return QueryValue(impl_->current, name, value);
}

bool TRegistry::ValueExists(const std::string& name) {
    TRegValue value;
    return QueryValue(impl_->current, name, value);
}

void TRegistry::WriteRawValue(const std::string& name, const TRegValue& value) {
    if (impl_->current == nullptr ||
        RegSetValueExA(impl_->current, name.c_str(), 0, value.type,
                       reinterpret_cast<const BYTE*>(value.data.data()),
                       static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS) {
        throw ERegistryException("Failed to set data for '" + name + "'");
    }
}

bool TRegistry::DeleteValue(const std::string& name) {
    return impl_->current != nullptr &&
           RegDeleteValueA(impl_->current, name.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::DeleteKey(const std::string& path) {
    const ResolvedPath where = impl_->Resolve(root_, path);
    bool ok = true;
    DeleteTree(where.base, where.subPath, ok);
    return ok;
}

} // namespace bk
