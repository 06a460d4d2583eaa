// INI files on POSIX, with the private-profile rules of Windows: names ignore case, blanks
// around names and values are dropped, one pair of quotes around a value is removed.
#include "platform/ini_file.h"

#include "platform/file_replace.h"
#include "platform/text.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace bk {

namespace {

// Backslashes become slashes, so a path in the system's form opens on the host; every other
// character stays.
std::string HostPath(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

// Appends the file's lines to lines, ending each at CR, LF or a CR LF pair (one line, not two): a,
// CR LF, b, LF, LF, c gives a, b, an empty line and c. A last line without an end is kept only
// when it has text. Returns false, adding nothing, when the file cannot be opened.
bool LoadLines(const std::string& fileName, std::vector<std::string>& lines) {
    std::ifstream in(HostPath(fileName), std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return true;
}

// The section name of a "[name]" line; false for any other line.
bool SectionOf(const std::string& line, std::string& name) {
    // The name is the trimmed text between '[' and the first ']', or up to the line's end when
    // there is none: "[ Main ] x" gives Main.
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] != '[') {
        return false;
    }
    const size_t close = trimmed.find(']');
    name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// The key and value of a "key=value" line; false for any other line.
bool EntryOf(const std::string& line, std::string& key, std::string& value) {
    // Splits at the first '=', so the value may hold more of them: "a = b=c" gives key a and value
    // b=c.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    key = Trim(line.substr(0, equals));
    value = Trim(line.substr(equals + 1));
    return true;
}

} // namespace

// Reads the file anew on each call. Each section line turns the search on or off, so a section
// written twice is searched in both parts, and the first matching key wins.
std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    std::vector<std::string> lines;
    std::string result = defaultValue;
    if (LoadLines(fileName_, lines)) {
        bool inSection = false;
        for (const std::string& line : lines) {
            std::string name;
            std::string entryKey;
            std::string value;
            if (SectionOf(line, name)) {
                inSection = SameTextAscii(name, section);
            } else if (inSection && EntryOf(line, entryKey, value) &&
                       SameTextAscii(entryKey, key)) {
                // Quotes come off only when the same quote stands at both ends: 'x' gives x, while
                // 'x" is kept whole.
                if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') &&
                    value.back() == value[0]) {
                    value = value.substr(1, value.size() - 2);
                }
                result = value;
                break;
            }
        }
    }
    // The default is cut to kMaxValueLength just as a value read from the file is.
    return result.substr(0, kMaxValueLength);
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    std::vector<std::string> lines;
    // A file that cannot be read counts as empty, so the write makes a file holding only this
    // section and key.
    LoadLines(fileName_, lines);
    bool inSection = false;
    bool sectionFound = false;
    size_t insertAt = lines.size();
    bool written = false;
    for (size_t i = 0; i < lines.size() && !written; ++i) {
        std::string name;
        std::string entryKey;
        std::string oldValue;
        // Only the first section with the name is used: the next section line after it ends the
        // search.
        if (SectionOf(lines[i], name)) {
            if (inSection) {
                break;
            }
            inSection = SameTextAscii(name, section);
            if (inSection) {
                sectionFound = true;
                insertAt = i + 1;
            }
        } else if (inSection) {
            if (EntryOf(lines[i], entryKey, oldValue) && SameTextAscii(entryKey, key)) {
                // The key keeps its old spelling, trimmed; only the value is new.
                lines[i] = entryKey + "=" + value;
                written = true;
            } else if (!Trim(lines[i]).empty()) {
                // New keys go after the last non-blank line of the section, before its trailing
                // blank lines: with [A], x=1, a blank line and [B], y goes right after x=1.
                insertAt = i + 1;
            }
        }
    }
    if (!written) {
        if (sectionFound) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), key + "=" + value);
        } else {
            lines.push_back("[" + section + "]");
            lines.push_back(key + "=" + value);
        }
    }
    std::string text;
    for (const std::string& line : lines) {
        // Every line ends in CRLF, the last one too.
        text += line + "\r\n";
    }
    // Through a temporary file: a failed write leaves the old file as it was.
    try {
        SaveFileReplacing(fileName_, text);
    } catch (const EStreamError&) {
        throw EIniFileException("Unable to write to " + fileName_);
    }
}

} // namespace bk
