// The registry class: keys and values below a predefined root, read (and, for tests, written).
#pragma once

#include "platform/exceptions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bk {

// A predefined root key, with the numbers Windows gives them.
using RegistryRoot = uint32_t;
constexpr RegistryRoot HKEY_CLASSES_ROOT_KEY = 0x80000000u;
constexpr RegistryRoot HKEY_CURRENT_USER_KEY = 0x80000001u;
constexpr RegistryRoot HKEY_LOCAL_MACHINE_KEY = 0x80000002u;
constexpr RegistryRoot HKEY_USERS_KEY = 0x80000003u;
constexpr RegistryRoot HKEY_PERFORMANCE_DATA_KEY = 0x80000004u;
constexpr RegistryRoot HKEY_CURRENT_CONFIG_KEY = 0x80000005u;
constexpr RegistryRoot HKEY_DYN_DATA_KEY = 0x80000006u;

// The registry's own value type codes (REG_NONE = 0 ... REG_QWORD = 11).
enum RegValueType : uint32_t {
    kRegNone = 0,
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegDwordBigEndian = 5,
    kRegLink = 6,
    kRegMultiSz = 7,
    kRegResourceList = 8,
    kRegQword = 11,
};

// The coarse data types the callers switch on; every other type, and a missing value, is
// rdUnknown.
enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// How a registry object's names, paths and string data cross its interface.
enum class TRegEncoding {
    // As the registry's ANSI functions give them: names, paths and the data of the string types
    // (IsStringType) in the ANSI code page, where a character it cannot hold is lost. What the
    // rest of the program works in.
    Ansi,
    // Names and paths in UTF-8 (a lone surrogate in its three-byte form, see utf16_text.h) and
    // every value's bytes exactly as the registry holds them, strings in UTF-16LE: nothing is
    // lost. What saving and restoring keys works in.
    Unicode,
};

// A value's type and bytes: in one of the two encodings above, string types with their
// terminating zero(s), every other type as raw bytes.
struct RegValue {
    uint32_t type = kRegNone;
    std::string data;
    bool operator==(const RegValue&) const = default;
};

// The types whose data the ANSI interface converts between the code page and UTF-16:
// REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ.
bool IsStringType(uint32_t type);

// A value in the Unicode encoding as the ANSI interface shows it (the string types converted
// into the ANSI code page, a final odd byte left out), and a value in the ANSI encoding as the
// registry stores it. Other types pass unchanged. POSIX: the ANSI code page is UTF-8, and a lone
// surrogate, which UTF-8 cannot carry, becomes '?' as a character outside the code page does on
// Windows.
RegValue AnsiFormOf(const RegValue& unicode);
RegValue UnicodeFormOf(const RegValue& ansi);

// The UTF-8 name in the ANSI code page when the code page holds it exactly (converting it back
// gives the same name); nothing when it does not.
std::optional<std::string> AnsiNameOf(const std::string& utf8);

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistry {
public:
    // Starts at the current-user hive with no key open.
    explicit TRegistry(TRegEncoding encoding = TRegEncoding::Ansi);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Changing the root closes any open key.
    void SetRootKey(RegistryRoot root);

    // A path with a leading backslash, or any path while no key is open, is taken below the
    // root; otherwise below the open key. On failure the previous key stays open.
    bool OpenKey(const std::string& path, bool canCreate);
    // True when the key can be opened for reading; the open key does not change.
    bool KeyExists(const std::string& path);
    // True when the key is there but cannot be opened for reading (its rights refuse the user,
    // or the registry fails otherwise than by its absence). A caller that takes a key it
    // cannot open as an empty one would describe it wrongly.
    bool KeyUnreadable(const std::string& path);
    void CloseKey();
    bool HasCurrentKey() const;
    const std::string& CurrentPath() const { return currentPath_; }
    TRegEncoding Encoding() const { return encoding_; }

    // Empty text for a missing value; ERegistryException for a value of another type.
    std::string ReadString(const std::string& name);
    // Cleared, then filled in the registry's enumeration order; nothing when no key is open.
    void GetValueNames(std::vector<std::string>& names);
    void GetKeyNames(std::vector<std::string>& names);
    TRegDataType GetDataType(const std::string& name);
    // ERegistryException unless the value is a 32-bit number.
    int32_t ReadInteger(const std::string& name);
    // Size in bytes, -1 when the value is missing.
    int32_t GetDataSize(const std::string& name);
    // Fills buffer and returns the size; ERegistryException when the buffer is too small or the
    // value is a string or integer.
    int32_t ReadBinaryData(const std::string& name, void* buffer, int32_t bufferSize);
    // Any value with its type and bytes; false when it does not exist.
    bool ReadRawValue(const std::string& name, RegValue& value);
    bool ValueExists(const std::string& name);

    // Writing, for tests and for seeding a registry: ERegistryException on failure.
    void WriteString(const std::string& name, const std::string& text);
    void WriteExpandString(const std::string& name, const std::string& text);
    void WriteInteger(const std::string& name, int32_t value);
    void WriteBinaryData(const std::string& name, const void* data, int32_t size);
    void WriteRawValue(const std::string& name, const RegValue& value);
    bool DeleteValue(const std::string& name);
    // Removes the key with all its subkeys (path resolved as for OpenKey); false when missing.
    bool DeleteKey(const std::string& path);
    // For tests: takes the right to read the key (resolved as for OpenKey) from the user;
    // false when the backend does not offer it (Win32: the tests leave real rights alone).
    bool DenyReading(const std::string& path);

private:
    // A string value's data as text in this object's encoding (up to its first zero), and text
    // as the data of a string value.
    std::string TextOf(const RegValue& value) const;
    std::string StringData(const std::string& text) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    TRegEncoding encoding_;
    RegistryRoot root_ = HKEY_CURRENT_USER_KEY;
    std::string currentPath_;
};

// The name REGEDIT4 files give a predefined root ("HKEY_CURRENT_USER"); empty for any other.
std::string RootKeyName(RegistryRoot root);

} // namespace bk
