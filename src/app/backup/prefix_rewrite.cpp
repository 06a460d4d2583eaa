// Rewriting the folders saved paths begin with, one path part at a time and code page aware.
#include "app/backup/prefix_rewrite.h"

#include "platform/code_page.h"
#include "platform/text_case.h"

#include <algorithm>
#include <array>

namespace bk {

namespace {

// How the code page's text is walked and compared.
class TCodePageText {
public:
    explicit TCodePageText(unsigned codePage) : codePage_(codePage) {
        for (int byte = 0; byte < 256; ++byte) {
            fold_[byte] = static_cast<char>(byte);
        }
        for (int byte = 'a'; byte <= 'z'; ++byte) {
            fold_[byte] = static_cast<char>(byte - 'a' + 'A');
        }
        // A single-byte code page's other letters (é in 1252) fold as the system folds them;
        // upper-casing the bytes of a double-byte or UTF-8 code page one by one would break
        // their characters, so theirs stay as they are.
        if (!IsDoubleByte() && codePage != kUtf8CodePage) {
            std::string high;
            for (int byte = 0x80; byte < 256; ++byte) {
                high += static_cast<char>(byte);
            }
            const std::string upper = AnsiUpperCase(high);
            for (size_t i = 0; i < upper.size() && i < high.size(); ++i) {
                fold_[0x80 + i] = upper[i];
            }
        }
    }

    // The length in bytes of the character at at: 2 for a lead byte with its trail byte.
    size_t CharLength(const std::string& text, size_t at) const {
        return at + 1 < text.size() && IsLeadByteIn(codePage_, static_cast<unsigned char>(text[at]))
                   ? 2
                   : 1;
    }

    bool IsSeparatorAt(const std::string& text, size_t at) const {
        return at < text.size() && text[at] == '\\' && CharLength(text, at) == 1;
    }

    // The folder without the backslashes that end it, each a character of its own.
    std::string WithoutTrailingSeparators(const std::string& folder) const {
        size_t keep = 0;
        for (size_t at = 0; at < folder.size(); at += CharLength(folder, at)) {
            if (!IsSeparatorAt(folder, at)) {
                keep = at + CharLength(folder, at);
            }
        }
        return folder.substr(0, keep);
    }

    // How many bytes of text, from at, the folder matches character by character ignoring
    // case; 0 when it does not. A double-byte character compares byte for byte.
    size_t MatchedLength(const std::string& text, size_t at, const std::string& folder) const {
        size_t i = at;
        for (size_t j = 0; j < folder.size();) {
            const size_t folderChar = CharLength(folder, j);
            if (i >= text.size() || CharLength(text, i) != folderChar) {
                return 0;
            }
            if (folderChar == 2) {
                if (text[i] != folder[j] || text[i + 1] != folder[j + 1]) {
                    return 0;
                }
            } else if (Fold(text[i]) != Fold(folder[j])) {
                return 0;
            }
            i += folderChar;
            j += folderChar;
        }
        return i - at;
    }

private:
    bool IsDoubleByte() const { return IsLeadByteIn(codePage_, 0x81); }
    char Fold(char byte) const { return fold_[static_cast<unsigned char>(byte)]; }

    unsigned codePage_;
    std::array<char, 256> fold_{};
};

// The pairs with their folders' trailing backslashes dropped, longest from folder first; a
// pair that would match every path (an empty folder) is dropped.
PrefixPairs Ordered(const PrefixPairs& pairs, const TCodePageText& text) {
    PrefixPairs ordered;
    for (const PrefixPair& pair : pairs) {
        PrefixPair trimmed{text.WithoutTrailingSeparators(pair.from),
                           text.WithoutTrailingSeparators(pair.to)};
        if (!trimmed.from.empty() && !trimmed.to.empty()) {
            ordered.push_back(std::move(trimmed));
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const PrefixPair& a, const PrefixPair& b) {
        return a.from.size() > b.from.size();
    });
    return ordered;
}

// One path of a list: rewritten by the first pair whose folder it begins with as whole parts.
std::string RewritePath(const std::string& path, const PrefixPairs& ordered,
                        const TCodePageText& text) {
    if (path.rfind("$(", 0) == 0) {
        return path;
    }
    for (const PrefixPair& pair : ordered) {
        const size_t matched = text.MatchedLength(path, 0, pair.from);
        if (matched > 0 && (matched == path.size() || text.IsSeparatorAt(path, matched))) {
            return pair.to + path.substr(matched);
        }
    }
    return path;
}

std::string RewriteOrdered(const std::string& value, const PrefixPairs& ordered,
                           const TCodePageText& text) {
    if (ordered.empty()) {
        return value;
    }
    // ';' is below every trail byte of the double-byte code pages: the list splits byte by byte.
    std::string result;
    size_t from = 0;
    while (true) {
        const size_t end = value.find(';', from);
        result += RewritePath(value.substr(from, end - from), ordered, text);
        if (end == std::string::npos) {
            return result;
        }
        result += ';';
        from = end + 1;
    }
}

// The string of a REGEDIT4 line opening at the quote at open, unescaped; end is set past its
// closing quote. False when the line ends first. The escapes work byte by byte, as the export
// writes them (a trail byte of a backslash's value is doubled like any backslash).
bool ReadQuoted(const std::string& line, size_t open, std::string& value, size_t& end) {
    value.clear();
    for (size_t at = open + 1; at < line.size(); ++at) {
        if (line[at] == '"') {
            end = at + 1;
            return true;
        }
        if (line[at] == '\\' && at + 1 < line.size()) {
            ++at;
        }
        value += line[at];
    }
    return false;
}

std::string Quoted(const std::string& value) {
    std::string quoted(1, '"');
    for (const char c : value) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string RewriteLine(const std::string& line, const PrefixPairs& ordered,
                        const TCodePageText& text) {
    // A key line's path is the registry's, never a folder.
    if (line.empty() || line[0] == '[') {
        return line;
    }
    std::string result;
    size_t from = 0;
    for (size_t open = line.find('"'); open != std::string::npos; open = line.find('"', from)) {
        std::string value;
        size_t end = 0;
        if (!ReadQuoted(line, open, value, end)) {
            break;
        }
        result.append(line, from, open - from);
        const std::string rewritten = RewriteOrdered(value, ordered, text);
        if (rewritten == value) {
            result.append(line, open, end - open);
        } else {
            result += Quoted(rewritten);
        }
        from = end;
    }
    result.append(line, from, std::string::npos);
    return result;
}

} // namespace

bool IsLeadByteIn(unsigned codePage, unsigned char byte) {
    switch (codePage) {
    case 932:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

std::string RewritePrefixes(const std::string& value, const PrefixPairs& pairs, unsigned codePage) {
    const TCodePageText text(codePage);
    return RewriteOrdered(value, Ordered(pairs, text), text);
}

std::string RewriteRegStrings(const std::string& text, const PrefixPairs& pairs,
                              unsigned codePage) {
    const TCodePageText codePageText(codePage);
    const PrefixPairs ordered = Ordered(pairs, codePageText);
    if (ordered.empty()) {
        return text;
    }
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end + 1;
        size_t body = end;
        while (body > from && (text[body - 1] == '\n' || text[body - 1] == '\r')) {
            --body;
        }
        result += RewriteLine(text.substr(from, body - from), ordered, codePageText);
        result.append(text, body, end - body);
        from = end;
    }
    return result;
}

} // namespace bk
