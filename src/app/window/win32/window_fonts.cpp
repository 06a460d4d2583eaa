// The window's dialog font face by the run's language.
#include "app/window/win32/window_fonts.h"

#include "language/language.h"
#include "platform/code_page.h"
#include "platform/win32/windows_api.h"

namespace bk::ui {

std::wstring DialogFontFace() {
    if (CurrentLanguage() == TLanguage::Chinese) {
        return Utf8ToWide("宋体");
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) &&
        metrics.lfMessageFont.lfFaceName[0] != L'\0') {
        return metrics.lfMessageFont.lfFaceName;
    }
    // Windows 7 and later always answer; Tahoma is what their message font falls back to.
    return L"Tahoma";
}

} // namespace bk::ui
