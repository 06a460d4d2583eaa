// INI files through the system's private-profile functions.
#include "platform/ini_file.h"

#include "platform/win32/windows_api.h"

#include <vector>

namespace bk {

// The value is cut to kMaxValueLength characters, the buffer holding one more for the zero; an
// absent key yields defaultValue, and the length excludes the zero.
std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    std::vector<char> buffer(kMaxValueLength + 1);
    const DWORD length =
        GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(),
                                 static_cast<DWORD>(buffer.size()), fileName_.c_str());
    return std::string(buffer.data(), length);
}

// A failed write throws EIniFileException naming the file instead of returning a status.
void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                    fileName_.c_str())) {
        throw EIniFileException("Unable to write to " + fileName_);
    }
}

} // namespace bk
