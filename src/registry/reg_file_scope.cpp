// The scope check of a registry file: every key line against the one key the file belongs to.
#include "registry/reg_file_scope.h"

#include "platform/code_page.h"
#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_stream.h"
#include "platform/text.h"
#include "platform/utf16_text.h"

#include <cstdint>

namespace bk {

namespace {

// What may come before the '[' of a key line: blanks, control characters, the spaces and
// invisible format characters of Unicode, a byte-order mark. More than the registry editor
// skips, so that no key line hides behind a character it might pass over.
bool LeadsLine(uint32_t point) {
    return point <= 0x20 || (point >= 0x7F && point <= 0xA0) || point == 0x1680 ||
           (point >= 0x2000 && point <= 0x200F) || (point >= 0x2028 && point <= 0x202F) ||
           (point >= 0x205F && point <= 0x2064) || point == 0x3000 || point == 0xFEFF;
}

// Where the '[' of a key line is; npos when the line is none.
size_t KeyLineStart(const std::string& line) {
    for (size_t at = 0, length = 0; at < line.size(); at += length) {
        const uint32_t point = Utf8CodePointAt(line, at, length);
        if (point == '[') {
            return at;
        }
        if (!LeadsLine(point)) {
            return std::string::npos;
        }
    }
    return std::string::npos;
}

std::vector<std::string> SplitParts(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('\\', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

// A key name part that names a key of its own: not empty, not dots alone ("." and ".." are no
// names the registry resolves, but nothing of ours writes them either), no blank at either end.
bool PlainPart(const std::string& part) {
    return !part.empty() && part.find_first_not_of('.') != std::string::npos &&
           part.front() != ' ' && part.back() != ' ' && part.front() != '\t' && part.back() != '\t';
}

// The allowed key as parts, root first; empty when it names no key below a root.
std::vector<std::string> AllowedParts(RegistryRoot root, const std::string& keyPath) {
    std::string path = keyPath;
    if (!path.empty() && path.back() == '\\') {
        path.pop_back();
    }
    if (path.empty()) {
        return {};
    }
    std::vector<std::string> parts = SplitParts(RootKeyName(root) + "\\" + path);
    for (const std::string& part : parts) {
        if (part.empty()) {
            return {};
        }
    }
    return parts;
}

// Whether the parts start with the allowed ones, part for part.
bool Below(const std::vector<std::string>& parts, const std::vector<std::string>& allowed) {
    if (allowed.empty() || parts.size() < allowed.size()) {
        return false;
    }
    for (size_t i = 0; i < allowed.size(); ++i) {
        if (!SameTextAscii(parts[i], allowed[i])) {
            return false;
        }
    }
    return true;
}

class TScopeCheck {
public:
    TScopeCheck(RegistryRoot root, const std::string& keyPath, bool firstOnly)
        : firstOnly_(firstOnly), allowed_(AllowedParts(root, AnsiToUtf8(keyPath))),
          allowedBytes_(AllowedParts(root, keyPath)) {}

    std::vector<TRegForeignSection> found;

    bool Done() const { return firstOnly_ && !found.empty(); }

    void Add(TRegScopeBreach breach, size_t line, bool deletion, std::string key) {
        if (!Done()) {
            found.push_back({breach, line, deletion, std::move(key)});
        }
    }

    // One line of the file, in UTF-8, and for ANSI text its bytes as they are (else empty).
    void Line(size_t number, const std::string& text, const std::string& bytes) {
        if (text.find('\0') != std::string::npos || bytes.find('\0') != std::string::npos) {
            Add(TRegScopeBreach::NulCharacter, number, false, text);
            return;
        }
        const size_t open = KeyLineStart(text);
        if (open == std::string::npos) {
            return;
        }
        const size_t close = text.find(']', open);
        if (close == std::string::npos ||
            text.find_first_not_of(" \t", close + 1) != std::string::npos ||
            text.find('[', open + 1) < close) {
            Add(TRegScopeBreach::Malformed, number, false, text);
            return;
        }
        std::string key = text.substr(open + 1, close - open - 1);
        const bool deletion = !key.empty() && key[0] == '-';
        if (deletion) {
            key.erase(0, 1);
        }
        for (const char c : key) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                Add(TRegScopeBreach::Malformed, number, deletion, key);
                return;
            }
        }
        const std::vector<std::string> parts = SplitParts(key);
        for (const std::string& part : parts) {
            if (!PlainPart(part)) {
                Add(TRegScopeBreach::Malformed, number, deletion, key);
                return;
            }
        }
        // Also byte for byte where the text came from the ANSI code page: a byte sequence that
        // decodes to the same characters as the allowed key's, and is not its bytes, may be read
        // as another key by whoever decodes it otherwise.
        if (!Below(parts, allowed_) || (!bytes.empty() && !BytesBelow(bytes))) {
            Add(TRegScopeBreach::OutsideKey, number, deletion, key);
        }
    }

private:
    bool BytesBelow(const std::string& bytes) const {
        const size_t open = bytes.find('[');
        const size_t close = bytes.rfind(']');
        if (open == std::string::npos || close == std::string::npos || close < open) {
            return false;
        }
        std::string key = bytes.substr(open + 1, close - open - 1);
        if (!key.empty() && key[0] == '-') {
            key.erase(0, 1);
        }
        return Below(SplitParts(key), allowedBytes_);
    }

    bool firstOnly_;
    std::vector<std::string> allowed_;
    std::vector<std::string> allowedBytes_;
};

std::vector<TRegForeignSection> Check(std::string_view fileBytes, RegistryRoot root,
                                      const std::string& keyPath, bool firstOnly) {
    TScopeCheck check(root, keyPath, firstOnly);
    const bool utf16 = fileBytes.size() >= 2 && static_cast<unsigned char>(fileBytes[0]) == 0xFF &&
                       static_cast<unsigned char>(fileBytes[1]) == 0xFE;
    if (utf16) {
        const std::string_view body = fileBytes.substr(2);
        if (body.size() % 2 != 0) {
            check.Add(TRegScopeBreach::CutText, 0, false, {});
        }
        const std::vector<std::string> lines = SplitLines(Utf16LeToUtf8(body));
        for (size_t i = 0; i < lines.size() && !check.Done(); ++i) {
            check.Line(i + 1, lines[i], {});
        }
        return std::move(check.found);
    }
    // A UTF-8 byte-order mark is passed over, should the editor read the file as UTF-8.
    std::string_view text = fileBytes;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    // Split before decoding: no byte of a double-byte character is a CR or an LF, while a lead
    // byte before one might take it into its character.
    const std::vector<std::string> lines = SplitLines(std::string(text));
    for (size_t i = 0; i < lines.size() && !check.Done(); ++i) {
        check.Line(i + 1, AnsiToUtf8(lines[i]), lines[i]);
    }
    return std::move(check.found);
}

} // namespace

std::vector<TRegForeignSection> ForeignRegSections(std::string_view fileBytes, RegistryRoot root,
                                                   const std::string& keyPath) {
    return Check(fileBytes, root, keyPath, false);
}

std::optional<TRegForeignSection>
FirstForeignRegSection(std::string_view fileBytes, RegistryRoot root, const std::string& keyPath) {
    std::vector<TRegForeignSection> found = Check(fileBytes, root, keyPath, true);
    if (found.empty()) {
        return std::nullopt;
    }
    return std::move(found.front());
}

std::optional<std::vector<TRegForeignSection>>
ForeignRegSectionsInFile(const std::string& fileName, RegistryRoot root,
                         const std::string& keyPath) {
    std::string bytes;
    try {
        TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
        char buffer[65536];
        for (;;) {
            const int32_t got = file.Read(buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<size_t>(got));
        }
    } catch (const Exception&) {
        return std::nullopt;
    }
    return ForeignRegSections(bytes, root, keyPath);
}

} // namespace bk
