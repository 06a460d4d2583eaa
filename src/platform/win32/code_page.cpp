// Win32 code pages: CharToOem / OemToChar, and conversions through the wide form.
#include "platform/code_page.h"

#include "platform/win32/win32_support.h"
#include "platform/win32/windows_api.h"

namespace bk {

namespace {

// Text the conversion cannot carry stays as it was.
std::string Recode(const std::string& text, UINT from, UINT to) {
    const std::wstring wide = win32::ToWide(text, from);
    // An empty wide form means the text was empty or could not be read in from its code page;
    // either way the input comes back unchanged, as it does when the conversion out fails.
    if (wide.empty()) {
        return text;
    }
    std::string out = win32::FromWide(wide, to);
    return out.empty() ? text : out;
}

} // namespace

std::string AnsiToOem(const std::string& text) {
    // The copy makes the output the same length as the input for the byte-for-byte conversion;
    // empty text skips the call.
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

unsigned AnsiCodePage() {
    return GetACP();
}

// CompareStringA answers 1, 2 or 3 for less, equal or greater, so subtracting CSTR_EQUAL gives -1,
// 0 or 1; a failure answers 0, which gives -2.
int AnsiCompareText(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                          static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

} // namespace bk
