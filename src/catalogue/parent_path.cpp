// Folder texts, scanned by whole characters: in a double-byte code page the second byte of a
// character may have the value of a backslash, so the ANSI text is scanned in its UTF-8 form,
// where no byte of a multi-byte character can be taken for one.
#include "catalogue/parent_path.h"

#include "platform/code_page.h"
#include "platform/path.h"

namespace bk {

namespace {

// UTF-16 units of a UTF-8 text: the character positions the rules count in.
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

std::string ExtractFilePath(const std::string& path) {
    const std::string text = AnsiToUtf8(path);
    return Utf8ToAnsi(FolderPartOf(text));
}

std::string GetParentPath(const std::string& path) {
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
