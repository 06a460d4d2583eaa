// The registry class's typed writes and root names, shared by both backends.
#include "platform/registry.h"

namespace bk {

void TRegistry::WriteString(const std::string& name, const std::string& text) {
    WriteRawValue(name, {kRegSz, text + '\0'});
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& text) {
    WriteRawValue(name, {kRegExpandSz, text + '\0'});
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((bits >> shift) & 0xFF);
    }
    WriteRawValue(name, {kRegDword, bytes});
}

void TRegistry::WriteBinaryData(const std::string& name, const void* data, int32_t size) {
    const auto* bytes = static_cast<const char*>(data);
    WriteRawValue(name, {kRegBinary, std::string(bytes, bytes + (size > 0 ? size : 0))});
}

std::string RootKeyName(TRootKey root) {
    switch (root) {
    case HKEY_CLASSES_ROOT_KEY:
        return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER_KEY:
        return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE_KEY:
        return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS_KEY:
        return "HKEY_USERS";
    case HKEY_PERFORMANCE_DATA_KEY:
        return "HKEY_PERFORMANCE_DATA";
    case HKEY_CURRENT_CONFIG_KEY:
        return "HKEY_CURRENT_CONFIG";
    case HKEY_DYN_DATA_KEY:
        return "HKEY_DYN_DATA";
    default:
        return {};
    }
}

} // namespace bk
