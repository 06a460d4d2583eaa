// Label: a STATIC window whose colours the parent asks back through WM_CTLCOLORSTATIC.
#include "platform/win32/ui/label.h"

namespace bk::ui {

void Label::Create(const LabelCreateArgs& args) {
    textColor_ = args.textColor;
    transparent_ = args.transparent;
    // SS_LEFT wraps at word boundaries; SS_LEFTNOWORDWRAP keeps one line.
    DWORD style = (args.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP) | SS_NOPREFIX;
    CreateControl(0, L"STATIC", args.text, style, args.parent, args.pixels, args.id);
}

bool Label::HandleParentMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    if (message != WM_CTLCOLORSTATIC) {
        return false;
    }
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, textColor_ != CLR_INVALID ? textColor_ : GetSysColor(COLOR_WINDOWTEXT));
    // A transparent label shows the face of the window it sits on; the static control still
    // needs a brush to erase with, or old pixels would stay behind its text.
    if (transparent_) {
        SetBkMode(dc, TRANSPARENT);
    } else {
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    }
    *result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    return true;
}

} // namespace bk::ui
