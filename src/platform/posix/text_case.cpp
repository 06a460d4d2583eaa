// Upper-casing of UTF-8 text: ASCII letters only, so multi-byte characters keep their bytes.
#include "platform/text_case.h"

namespace bk {

std::string AnsiUpperCase(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

} // namespace bk
