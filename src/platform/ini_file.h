// INI files with private-profile semantics: sections and keys found ignoring case, the file
// created when missing, every other line of it left as it was.
#pragma once

#include "platform/exceptions.h"

#include <string>

namespace bk {

class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TIniFile {
public:
    explicit TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

    const std::string& FileName() const { return fileName_; }

    // The key's value (at most kMaxValueLength characters, blanks around it removed), or
    // defaultValue when the file, the section or the key is missing.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // EIniFileException "Unable to write to <file>" when the file cannot be written.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

    static constexpr size_t kMaxValueLength = 2047;

private:
    std::string fileName_;
};

} // namespace bk
