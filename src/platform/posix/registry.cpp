// The registry class on the POSIX build's in-memory hive.
#include "platform/registry.h"

#include "platform/posix/memory_hive.h"

#include <algorithm>

namespace bk {

using posix::HiveKey;
using posix::MemoryHive;

namespace {

std::string InvalidDataType(const std::string& name) {
    return "Invalid data type for '" + name + "'";
}

} // namespace

struct TRegistry::Impl {
    std::shared_ptr<HiveKey> current;

    // The key a path is taken below, and the path without its one leading backslash.
    std::pair<std::shared_ptr<HiveKey>, std::string> Resolve(TRootKey root,
                                                             const std::string& path) const {
        const bool leading = !path.empty() && path[0] == '\\';
        const bool relative = !leading && current != nullptr;
        return {relative ? current : MemoryHive::Instance().Root(root),
                leading ? path.substr(1) : path};
    }

    bool Query(const std::string& name, TRegValue& value) const {
        std::lock_guard<std::mutex> lock(MemoryHive::Instance().Lock());
        if (!current || current->deleted) {
            return false;
        }
        const TRegValue* found = current->FindValue(name);
        if (found == nullptr) {
            return false;
        }
        value = *found;
        return true;
    }
};

TRegistry::TRegistry() : impl_(std::make_unique<Impl>()) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(TRootKey root) {
    CloseKey();
    root_ = root;
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
    MemoryHive& hive = MemoryHive::Instance();
    std::lock_guard<std::mutex> lock(hive.Lock());
    const bool relative = !(!path.empty() && path[0] == '\\') && impl_->current != nullptr;
    const auto [base, subPath] = impl_->Resolve(root_, path);
    std::shared_ptr<HiveKey> key = hive.Find(base, subPath, canCreate);
    if (!key) {
        return false;
    }
    currentPath_ = relative ? currentPath_ + "\\" + subPath : subPath;
    impl_->current = std::move(key);
    return true;
}

bool TRegistry::KeyExists(const std::string& path) {
    MemoryHive& hive = MemoryHive::Instance();
    std::lock_guard<std::mutex> lock(hive.Lock());
    const auto [base, subPath] = impl_->Resolve(root_, path);
    return hive.Find(base, subPath, false) != nullptr;
}

void TRegistry::CloseKey() {
    impl_->current.reset();
    currentPath_.clear();
}

bool TRegistry::HasCurrentKey() const {
    return impl_->current != nullptr;
}

std::string TRegistry::ReadString(const std::string& name) {
    TRegValue value;
    if (!impl_->Query(name, value)) {
        return {};
    }
    if (value.type != kRegSz && value.type != kRegExpandSz) {
        throw ERegistryException(InvalidDataType(name));
    }
    return value.data.substr(0, value.data.find('\0'));
}

void TRegistry::GetValueNames(std::vector<std::string>& names) {
    names.clear();
    std::lock_guard<std::mutex> lock(MemoryHive::Instance().Lock());
    if (impl_->current) {
        for (const auto& [name, value] : impl_->current->values) {
            names.push_back(name);
        }
    }
}

void TRegistry::GetKeyNames(std::vector<std::string>& names) {
    names.clear();
    std::lock_guard<std::mutex> lock(MemoryHive::Instance().Lock());
    if (impl_->current) {
        for (const auto& [folded, key] : impl_->current->subkeys) {
            names.push_back(key->name);
        }
    }
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
    TRegValue value;
    if (!impl_->Query(name, value)) {
        return TRegDataType::rdUnknown;
    }
    switch (value.type) {
    case kRegSz:
        return TRegDataType::rdString;
    case kRegExpandSz:
        return TRegDataType::rdExpandString;
    case kRegDword:
        return TRegDataType::rdInteger;
    case kRegBinary:
        return TRegDataType::rdBinary;
    default:
        return TRegDataType::rdUnknown;
    }
}

int32_t TRegistry::ReadInteger(const std::string& name) {
    TRegValue value;
    if (!impl_->Query(name, value) || value.type != kRegDword || value.data.size() != 4) {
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
    return impl_->Query(name, value) ? static_cast<int32_t>(value.data.size()) : -1;
}

int32_t TRegistry::ReadBinaryData(const std::string& name, void* buffer, int32_t bufferSize) {
    TRegValue value;
    if (!impl_->Query(name, value)) {
        throw ERegistryException("Invalid value for '" + name + "'");
    }
    if (value.type == kRegSz || value.type == kRegExpandSz || value.type == kRegDword ||
        bufferSize < static_cast<int32_t>(value.data.size())) {
        throw ERegistryException(InvalidDataType(name));
    }
    std::copy(value.data.begin(), value.data.end(), static_cast<char*>(buffer));
    return static_cast<int32_t>(value.data.size());
}

bool TRegistry::ReadRawValue(const std::string& name, TRegValue& value) {
    return impl_->Query(name, value);
}

bool TRegistry::ValueExists(const std::string& name) {
    TRegValue value;
    return impl_->Query(name, value);
}

void TRegistry::WriteRawValue(const std::string& name, const TRegValue& value) {
    std::lock_guard<std::mutex> lock(MemoryHive::Instance().Lock());
    if (!impl_->current || impl_->current->deleted) {
        throw ERegistryException("Failed to set data for '" + name + "'");
    }
    if (TRegValue* existing = impl_->current->FindValue(name)) {
        *existing = value;
    } else {
        impl_->current->values.emplace_back(name, value);
    }
}

bool TRegistry::DeleteValue(const std::string& name) {
    std::lock_guard<std::mutex> lock(MemoryHive::Instance().Lock());
    if (!impl_->current) {
        return false;
    }
    auto& values = impl_->current->values;
    const std::string folded = posix::FoldName(name);
    const auto it = std::find_if(values.begin(), values.end(), [&](const auto& entry) {
        return posix::FoldName(entry.first) == folded;
    });
    if (it == values.end()) {
        return false;
    }
    values.erase(it);
    return true;
}

bool TRegistry::DeleteKey(const std::string& path) {
    MemoryHive& hive = MemoryHive::Instance();
    std::lock_guard<std::mutex> lock(hive.Lock());
    const auto [base, subPath] = impl_->Resolve(root_, path);
    return hive.Remove(base, subPath);
}

} // namespace bk
