// The registry class's typed reads and writes and the root names, shared by both backends: each
// backend only moves raw values (ReadRawValue, WriteRawValue).
#include "platform/registry.h"

#include "platform/code_page.h"
#include "platform/utf16_text.h"

#include <algorithm>

namespace bk {

namespace {

std::string InvalidDataType(const std::string& name) {
    return "Invalid data type for '" + name + "'";
}

} // namespace

bool IsStringType(uint32_t type) {
    return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// A round trip through the code page has to give back the same UTF-8. A character that the
// conversion replaces therefore gives nothing.
std::optional<std::string> AnsiNameOf(const std::string& utf8) {
    std::string ansi = Utf8ToAnsi(utf8);
    if (AnsiToUtf8(ansi) != utf8) {
        return std::nullopt;
    }
    return ansi;
}

std::string TRegistry::TextOf(const RegValue& value) const {
    // Unicode data is first converted from UTF-16LE. Cutting at the first zero drops the
    // terminator and whatever follows it.
    const std::string text =
        encoding_ == TRegEncoding::Unicode ? Utf16LeToUtf8(value.data) : value.data;
    return text.substr(0, text.find('\0'));
}

std::string TRegistry::StringData(const std::string& text) const {
    if (encoding_ == TRegEncoding::Unicode) {
        // "ab" becomes 61 00 62 00 00 00 in the Unicode encoding, and 61 62 00 in ANSI.
        return Utf8ToUtf16Le(text) + std::string(2, '\0');
    }
    return text + '\0';
}

std::string TRegistry::ReadString(const std::string& name) {
    RegValue value;
    // A missing value gives empty text rather than an exception, while a value of another type
    // throws.
    if (!ReadRawValue(name, value)) {
        return {};
    }
    if (value.type != kRegSz && value.type != kRegExpandSz) {
        throw ERegistryException(InvalidDataType(name));
    }
    return TextOf(value);
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
    RegValue value;
    if (!ReadRawValue(name, value)) {
        return TRegDataType::rdUnknown;
    }
    // REG_MULTI_SZ, REG_QWORD and every other code map to rdUnknown, just as a missing value does.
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
    RegValue value;
    // A missing value throws here too, unlike ReadString. Only a REG_DWORD of exactly four bytes
    // is read.
    if (!ReadRawValue(name, value) || value.type != kRegDword || value.data.size() != 4) {
        throw ERegistryException(InvalidDataType(name));
    }
    uint32_t result = 0;
    // Bytes are taken from the fourth down to the first: 02 01 00 00 gives 258, and FF FF FF FF
    // gives -1 after the cast.
    for (int i = 3; i >= 0; --i) {
        result = (result << 8) | static_cast<uint8_t>(value.data[static_cast<size_t>(i)]);
    }
    return static_cast<int32_t>(result);
}

int32_t TRegistry::GetDataSize(const std::string& name) {
    RegValue value;
    return ReadRawValue(name, value) ? static_cast<int32_t>(value.data.size()) : -1;
}

int32_t TRegistry::ReadBinaryData(const std::string& name, void* buffer, int32_t bufferSize) {
    RegValue value;
    if (!ReadRawValue(name, value)) {
        throw ERegistryException("Invalid value for '" + name + "'");
    }
    // REG_BINARY, REG_MULTI_SZ, REG_QWORD and the other types pass this check. The buffer must
    // hold the whole data, and nothing is copied when an exception is thrown.
    if (value.type == kRegSz || value.type == kRegExpandSz || value.type == kRegDword ||
        bufferSize < static_cast<int32_t>(value.data.size())) {
        throw ERegistryException(InvalidDataType(name));
    }
    std::copy(value.data.begin(), value.data.end(), static_cast<char*>(buffer));
    return static_cast<int32_t>(value.data.size());
}

bool TRegistry::ValueExists(const std::string& name) {
    RegValue value;
    return ReadRawValue(name, value);
}

void TRegistry::WriteString(const std::string& name, const std::string& text) {
    WriteRawValue(name, {kRegSz, StringData(text)});
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& text) {
    WriteRawValue(name, {kRegExpandSz, StringData(text)});
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    std::string bytes;
    // The layout matches what ReadInteger reads back: -1 becomes FF FF FF FF.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((bits >> shift) & 0xFF);
    }
    WriteRawValue(name, {kRegDword, bytes});
}

void TRegistry::WriteBinaryData(const std::string& name, const void* data, int32_t size) {
    const auto* bytes = static_cast<const char*>(data);
    // A zero or negative size writes an empty binary value.
    WriteRawValue(name, {kRegBinary, std::string(bytes, bytes + (size > 0 ? size : 0))});
}

// These are the names SplitRoot in the file reader matches against. Any other number gives empty
// text.
std::string RootKeyName(RegistryRoot root) {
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
