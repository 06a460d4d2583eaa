// Locale upper-casing through CharUpperBuffA.
#include "platform/text_case.h"

#include "platform/win32/windows_api.h"

namespace bk {

// Converts a copy in place over its full length, so embedded nulls do not stop it; empty input is
// returned as it came.
std::string AnsiUpperCase(const std::string& text) {
    std::string result = text;
    if (!result.empty()) {
        CharUpperBuffA(result.data(), static_cast<DWORD>(result.size()));
    }
    return result;
}

} // namespace bk
