// Rewriting the folders recorded in a saved registry file into the ones of this machine.
#include "app/backup/root_rewrite.h"

#include "app/backup/prefix_rewrite.h"

#include "platform/code_page.h"
#include "platform/exceptions.h"
#include "platform/file_replace.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/reg_file_text.h"
#include "platform/temp_file.h"
#include "platform/text_case.h"
#include "platform/utf16_text.h"
#include "registry/reg_text.h"

namespace bk {

namespace {

// The text's lines (ended by CR, LF or CR LF), each followed by CR LF.
std::string NormaliseLineEnds(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 32);
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            result.append(text, lineStart, i - lineStart);
            result += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            lineStart = i + 1;
        }
    }
    if (lineStart < text.size()) {
        result.append(text, lineStart, std::string::npos);
        result += "\r\n";
    }
    return result;
}

// The pairs in the text's own spelling, and how its letters fold: the ANSI code page's rules for
// REGEDIT4 text, the ASCII letters for the UTF-8 the UTF-16 form is worked on in (the code page's
// upper-casing would take UTF-8 bytes for characters of its own).
class TReplacer {
public:
    TReplacer(const std::vector<TPathRewrite>& rewrites, bool utf8, bool escaped) : utf8_(utf8) {
        for (const TPathRewrite& pair : rewrites) {
            if (pair.from.empty() || pair.to.empty()) {
                continue;
            }
            std::string from = utf8 ? AnsiToUtf8(pair.from) : pair.from;
            std::string to = utf8 ? AnsiToUtf8(pair.to) : pair.to;
            if (escaped) {
                from = RegEscape(from);
                to = RegEscape(to);
            }
            pairs_.push_back({Fold(from), from.size(), to});
        }
    }

    // Every occurrence replaced left to right without overlap, the longest from first where
    // several start at one place; replaced text is not searched again.
    std::string Replace(const std::string& text) const {
        if (pairs_.empty()) {
            return text;
        }
        const std::string folded = Fold(text);
        std::string result;
        size_t from = 0;
        for (;;) {
            size_t best = std::string::npos;
            const Pair* chosen = nullptr;
            for (const Pair& pair : pairs_) {
                const size_t at = folded.find(pair.folded, from);
                if (at < best ||
                    (at == best && at != std::string::npos && pair.length > chosen->length)) {
                    best = at;
                    chosen = &pair;
                }
            }
            if (chosen == nullptr || best == std::string::npos) {
                break;
            }
            result.append(text, from, best - from);
            result += chosen->to;
            from = best + chosen->length;
        }
        result.append(text, from, std::string::npos);
        return result;
    }

private:
    struct Pair {
        std::string folded;
        size_t length;
        std::string to;
    };

    std::string Fold(const std::string& text) const {
        return utf8_ ? UpperAscii(text) : AnsiUpperCase(text);
    }

    bool utf8_;
    std::vector<Pair> pairs_;
};

// The user folders in the text's own spelling (UTF-8 for the UTF-16 form), rewritten with the
// whole-part prefix rule in its code page.
class TUserFolders {
public:
    TUserFolders(const PrefixPairs& pairs, bool utf8)
        : codePage_(utf8 ? kUtf8CodePage : AnsiCodePage()) {
        for (const PrefixPair& pair : pairs) {
            pairs_.push_back(utf8 ? PrefixPair{AnsiToUtf8(pair.from), AnsiToUtf8(pair.to)} : pair);
        }
    }

    // The quoted strings of a value line.
    std::string InLine(const std::string& line) const {
        return pairs_.empty() ? line : RewriteRegStrings(line, pairs_, codePage_);
    }

    // The strings of hex(2)/hex(7) data, each ended by its NUL.
    std::string InStrings(const std::string& data) const {
        if (pairs_.empty()) {
            return data;
        }
        std::string result;
        size_t from = 0;
        for (;;) {
            const size_t end = data.find('\0', from);
            result += RewritePrefixes(data.substr(from, end - from), pairs_, codePage_);
            if (end == std::string::npos) {
                return result;
            }
            result += '\0';
            from = end + 1;
        }
    }

private:
    unsigned codePage_;
    PrefixPairs pairs_;
};

// Where the data part of a value line starts ("name"= or @=, blanks around the '='); npos for a
// line that is no value line.
size_t DataStart(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos) {
        return at;
    }
    if (line[at] == '@') {
        ++at;
    } else if (line[at] == '"') {
        for (++at; at < line.size() && line[at] != '"'; ++at) {
            if (line[at] == '\\' && at + 1 < line.size()) {
                ++at;
            }
        }
        if (at == line.size()) {
            return std::string::npos;
        }
        ++at;
    } else {
        return std::string::npos;
    }
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos || line[at] != '=') {
        return std::string::npos;
    }
    at = line.find_first_not_of(" \t", at + 1);
    return at == std::string::npos ? line.size() : at;
}

bool IsTextHex(const std::string& line, size_t at) {
    const std::string head = LowerAscii(line.substr(at, 7));
    return head == "hex(2):" || head == "hex(7):";
}

// A hex(2) or hex(7) value whose lines start at lines[index]: the name part rewritten as text,
// the data decoded in the file's encoding, rewritten and written again; the lines as they are
// when the data is not well-formed or nothing in it changes. index ends at its last line.
std::string RewriteTextHex(const std::vector<std::string>& lines, size_t& index, size_t dataAt,
                           bool utf16, const TReplacer& named, const TReplacer& plain,
                           const TUserFolders& userFolders) {
    const size_t first = index;
    std::string data = TrimRight(lines[index].substr(dataAt + 7));
    while (!data.empty() && data.back() == '\\' && index + 1 < lines.size()) {
        data.pop_back();
        data += TrimRight(lines[++index]);
    }
    std::string original;
    for (size_t i = first; i <= index; ++i) {
        original += userFolders.InLine(named.Replace(lines[i])) + "\r\n";
    }
    const auto bytes = ParseRegHexBytes(data);
    if (!bytes || (utf16 && bytes->size() % 2 != 0)) {
        return original;
    }
    const std::string text = utf16 ? Utf16LeToUtf8(*bytes) : *bytes;
    const std::string rewritten = userFolders.InStrings(plain.Replace(text));
    if (rewritten == text) {
        return original;
    }
    const std::string head = lines[first].substr(0, dataAt + 7);
    return userFolders.InLine(named.Replace(head.substr(0, dataAt))) +
           RegHexData(head.substr(dataAt), utf16 ? Utf8ToUtf16Le(rewritten) : rewritten) + "\r\n";
}

} // namespace

std::string ReadWholeFile(const std::string& path) {
    TFileStream in(path, fmOpenRead | fmShareDenyWrite);
    std::string bytes(static_cast<size_t>(in.GetSize()), '\0');
    in.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::string RewritePaths(const std::string& fileBytes, const std::vector<TPathRewrite>& rewrites,
                         const PrefixPairs& userFolders) {
    const bool utf16 = IsUnicodeRegFile(fileBytes);
    const std::string text =
        NormaliseLineEnds(utf16 ? Utf16LeToUtf8(std::string_view(fileBytes).substr(2)) : fileBytes);
    const TReplacer named(rewrites, utf16, true);
    const TReplacer plain(rewrites, utf16, false);
    const TUserFolders users(userFolders, utf16);
    const std::vector<std::string> lines = SplitLines(text);
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    for (size_t index = 0; index < lines.size(); ++index) {
        const size_t dataAt = DataStart(lines[index]);
        if (dataAt != std::string::npos && IsTextHex(lines[index], dataAt)) {
            result += RewriteTextHex(lines, index, dataAt, utf16, named, plain, users);
        } else {
            result += users.InLine(named.Replace(lines[index])) + "\r\n";
        }
    }
    return utf16 ? "\xFF\xFE" + Utf8ToUtf16Le(result) : result;
}

std::string RewriteRootPath(const std::string& text, const std::string& oldRoot,
                            const std::string& newRoot, const PrefixPairs& userFolders) {
    return RewritePaths(text, {{oldRoot, newRoot}}, userFolders);
}

void ReplacePaths(const std::string& file, const std::vector<TPathRewrite>& rewrites,
                  const std::string& target, const PrefixPairs& userFolders) {
    SaveFileReplacing(
        target, RewritePaths(FileExists(file) ? ReadWholeFile(file) : "", rewrites, userFolders));
}

void ReplaceRootPath(const std::string& file, const std::string& oldRoot,
                     const std::string& newRoot, const std::string& target,
                     const PrefixPairs& userFolders) {
    ReplacePaths(file, {{oldRoot, newRoot}}, target, userFolders);
}

std::string ReplacePathsInTempCopy(const std::string& file,
                                   const std::vector<TPathRewrite>& rewrites,
                                   const PrefixPairs& userFolders) {
    // The empty temporary file holds a unique name while the copy is written under it with
    // ".reg" added, so that the registry editor sees a registry file; it goes on return.
    const TempFile reserved = TempFile::In(TempFolder(), "BKR");
    if (!reserved.Created()) {
        throw EFCreateError("Cannot create a temporary file in " + TempFolder());
    }
    const std::string target = reserved.Path() + ".reg";
    ReplacePaths(file, rewrites, target, userFolders);
    return target;
}

std::string ReplaceRootPathInTempCopy(const std::string& file, const std::string& oldRoot,
                                      const std::string& newRoot, const PrefixPairs& userFolders) {
    return ReplacePathsInTempCopy(file, {{oldRoot, newRoot}}, userFolders);
}

} // namespace bk
