// Path texts: splitting by backslashes and drive colons, trailing backslashes, parents.
#include "platform/path.h"

#include "platform/code_page.h"

#include <cstdint>
#include <vector>

namespace bk {

size_t LastSeparatorOf(const std::string& path, size_t before) {
    return path.find_last_of("\\:", before);
}

std::string FolderPartOf(const std::string& path) {
    const size_t cut = LastSeparatorOf(path);
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string NamePartOf(const std::string& path) {
    const size_t cut = LastSeparatorOf(path);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool HasFolderPart(const std::string& path) {
    return path.find_first_of("\\:") != std::string::npos;
}

std::string DrivePartOf(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') {
        return path.substr(0, 2);
    }
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // \\server\share: up to the backslash after the share name.
        const size_t server = path.find('\\', 2);
        if (server == std::string::npos) {
            return path;
        }
        const size_t share = path.find('\\', server + 1);
        return share == std::string::npos ? path : path.substr(0, share);
    }
    return {};
}

std::string WithTrailingBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') {
        path += '\\';
    }
    return path;
}

std::string FolderPrefixOf(const std::string& folder) {
    return folder.empty() ? folder : WithTrailingBackslash(folder);
}

std::string WithoutTrailingBackslash(std::string path) {
    if (!path.empty() && path.back() == '\\') {
        path.pop_back();
    }
    return path;
}

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The length of the drive or share prefix: "C:", or "\\server\share" (the separator after
// the share not included); 0 when there is none. A share starts with two like separators and a
// name: "\/x" and "\\\x" are a root's separator and what follows it.
size_t PrefixLength(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') {
        return 2;
    }
    if (path.size() <= 2 || !IsSeparator(path[0]) || path[1] != path[0] || IsSeparator(path[2])) {
        return 0;
    }
    // The server's name, then the share's after one separator.
    size_t end = path.find_first_of("\\/", 2);
    if (end != std::string::npos) {
        end = path.find_first_of("\\/", end + 1);
    }
    return end == std::string::npos ? path.size() : end;
}

} // namespace

std::string RemoveDots(const std::string& path) {
    size_t at = PrefixLength(path);
    std::string result = path.substr(0, at);
    for (char& c : result) {
        if (c == '/') {
            c = '\\';
        }
    }
    if (at < path.size() && IsSeparator(path[at])) {
        result += '\\';
        ++at;
    }
    std::vector<std::string> parts;
    while (at < path.size()) {
        size_t end = path.find_first_of("\\/", at);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string part = path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        at = end + 1;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        result += (i > 0 ? "\\" : "") + parts[i];
    }
    return result;
}

namespace {

// UTF-16 units of the first byteCount bytes of a UTF-8 text: the character positions the
// parent rule counts in.
size_t Utf16Length(const std::string& utf8, size_t byteCount) {
    size_t units = 0;
    for (size_t i = 0; i < byteCount; ++i) {
        const auto byte = static_cast<uint8_t>(utf8[i]);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

} // namespace

std::string AnsiFolderPartOf(const std::string& path) {
    return Utf8ToAnsi(FolderPartOf(AnsiToUtf8(path)));
}

namespace {

// Whether the text's last character is a backslash: then so is its last byte, in ANSI as in
// UTF-8, and the ANSI text can be cut or extended there without being converted back.
bool AnsiEndsWithBackslash(const std::string& path) {
    const std::string text = AnsiToUtf8(path);
    return !text.empty() && text.back() == '\\';
}

} // namespace

std::string AnsiWithTrailingBackslash(const std::string& path) {
    return AnsiEndsWithBackslash(path) ? path : path + "\\";
}

std::string AnsiWithoutTrailingBackslash(const std::string& path) {
    return AnsiEndsWithBackslash(path) ? path.substr(0, path.size() - 1) : path;
}

std::string AnsiRemoveDots(const std::string& path) {
    return Utf8ToAnsi(RemoveDots(AnsiToUtf8(path)));
}

std::string AnsiParentFolderOf(const std::string& path) {
    std::string text = AnsiToUtf8(path);
    if (!text.empty() && text.back() == '\\' && Utf16Length(text, text.size()) > 3) {
        text.pop_back();
    }
    const size_t at = text.rfind('\\');
    if (at == std::string::npos) {
        return {};
    }
    const size_t position = Utf16Length(text, at) + 1;
    return Utf8ToAnsi(position > 3 ? text.substr(0, at + 1) : text);
}

} // namespace bk
