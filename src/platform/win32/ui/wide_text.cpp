// UTF-8 / ANSI to UTF-16 conversions for window texts.
#include "platform/win32/ui/wide_text.h"
#include "platform/win32/win32_support.h"
#include "platform/win32/windows_api.h"

namespace bk::ui {

std::wstring Utf8ToWide(const std::string& text) {
    return win32::ToWide(text, CP_UTF8);
}

std::wstring AnsiToWide(const std::string& text) {
    return win32::ToWide(text, CP_ACP);
}

std::string WideToAnsi(const std::wstring& text) {
    return win32::FromWide(text, CP_ACP);
}

} // namespace bk::ui
