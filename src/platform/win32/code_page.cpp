// Win32 code pages: CharToOem / OemToChar, and conversions through the wide form.
#include "platform/code_page.h"

#include "platform/win32/windows_api.h"

#include <vector>

namespace bk {

namespace {

std::string Recode(const std::string& text, UINT from, UINT to) {
    if (text.empty()) {
        return text;
    }
    const int length = static_cast<int>(text.size());
    const int wideLength = MultiByteToWideChar(from, 0, text.data(), length, nullptr, 0);
    if (wideLength <= 0) {
        return text;
    }
    std::vector<wchar_t> wide(static_cast<size_t>(wideLength));
    MultiByteToWideChar(from, 0, text.data(), length, wide.data(), wideLength);
    const int outLength =
        WideCharToMultiByte(to, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (outLength <= 0) {
        return text;
    }
    std::string out(static_cast<size_t>(outLength), '\0');
    WideCharToMultiByte(to, 0, wide.data(), wideLength, out.data(), outLength, nullptr, nullptr);
    return out;
}

} // namespace

std::string AnsiToOem(const std::string& text) {
    std::string out = text;
    if (!out.empty()) {
        CharToOemBuffA(text.data(), out.data(), static_cast<DWORD>(text.size()));
    }
    return out;
}

std::string OemToAnsi(const std::string& text) {
    std::string out = text;
    if (!out.empty()) {
        OemToCharBuffA(text.data(), out.data(), static_cast<DWORD>(text.size()));
    }
    return out;
}

std::string Cp437ToAnsi(const std::string& text) {
    return Recode(text, 437, CP_ACP);
}
std::string Utf8ToAnsi(const std::string& text) {
    return Recode(text, CP_UTF8, CP_ACP);
}
std::string AnsiToUtf8(const std::string& text) {
    return Recode(text, CP_ACP, CP_UTF8);
}

int AnsiCompareText(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                          static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

} // namespace bk
