// Name forms: the OEM code page test and short paths.
#include "ziplib/names.h"

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"

namespace bk {

bool FitsOemCodePage(const std::string& text) {
    return OemToAnsi(AnsiToOem(text)) == text;
}

std::string ShortPathOf(const std::string& path) {
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':' && (rest.size() == 2 || rest[2] != '\\')) {
        rest.insert(2, 1, '\\');
    }
    const bool trailing = !rest.empty() && rest.back() == '\\';
    if (trailing) {
        rest.pop_back();
    }
    size_t start = 0;
    if (rest.size() >= 2 && rest[1] == ':') {
        start =
            rest.size() < 3 ? rest.size() : 3; // "C:\" (its backslash dropped as trailing: "C:")
    } else if (!rest.empty() && rest[0] == '\\') {
        start = 1;
    }
    std::string result = rest.substr(0, start);
    // Each component is looked up by the input path up to and including it.
    for (size_t begin = start; begin < rest.size();) {
        size_t end = rest.find('\\', begin);
        if (end == std::string::npos) {
            end = rest.size();
        }
        std::string component = rest.substr(begin, end - begin);
        FolderListing listing;
        if (!component.empty() && listing.First(rest.substr(0, end), faAnyFile) == 0 &&
            !listing.Entry().ShortName.empty()) {
            component = listing.Entry().ShortName;
        }
        if (begin > start) {
            result += '\\';
        }
        result += component;
        begin = end + 1;
    }
    if (trailing) {
        result += '\\';
    }
    return result;
}

} // namespace bk
