// Upper-casing of UTF-8 text: ASCII letters only, so multi-byte characters keep their bytes.
#include "platform/text_case.h"

#include "platform/text.h"

namespace bk {

std::string AnsiUpperCase(const std::string& text) {
    return UpperAscii(text);
}

} // namespace bk
