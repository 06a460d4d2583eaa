// The names of archive entries a restore may write.
#include "jobs/entry_names.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace bk {

namespace {

char UpperAsciiChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameAscii(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return UpperAsciiChar(x) == UpperAsciiChar(y);
           });
}

// The name's part before its first dot, blanks at its end dropped, as Windows matches a device
// name ("CON .txt" opens the console on the versions that reserve names in every folder).
bool IsDeviceName(const std::string& name) {
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.pop_back();
    }
    static const std::array<const char*, 6> fixed = {"CON", "PRN",    "AUX",
                                                     "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : fixed) {
        if (SameAscii(base, device)) {
            return true;
        }
    }
    // COM0 to COM9 and LPT0 to LPT9, and the superscript digits Windows takes as well
    // ("COM¹" in the ANSI code pages that hold it: 0xB9, 0xB2, 0xB3).
    if (base.size() == 4 &&
        (SameAscii(base.substr(0, 3), "COM") || SameAscii(base.substr(0, 3), "LPT"))) {
        const unsigned char digit = static_cast<unsigned char>(base[3]);
        return (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return false;
}

} // namespace

bool IsPlainFileName(const std::string& name, const std::vector<std::string>& extensions) {
    if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ') {
        return false;
    }
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F ||
            std::string_view("\\/:<>\"|?*").find(c) != std::string_view::npos) {
            return false;
        }
    }
    if (IsDeviceName(name)) {
        return false;
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    const std::string extension = name.substr(dot);
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& allowed) { return SameAscii(extension, allowed); });
}

} // namespace bk
