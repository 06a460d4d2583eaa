// Case rules that do not depend on the locale: ASCII letters only.
#include "platform/text_case.h"

namespace bk {

std::string UpperAscii(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

bool SameTextAscii(const std::string& a, const std::string& b) {
    return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

} // namespace bk
