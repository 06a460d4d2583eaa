// Button and group box: the two BUTTON-class controls of the main window.
#include "platform/win32/ui/button.h"

namespace bk::ui {

// Adds the push-button and tab-stop styles. A given glyph is attached with BM_SETIMAGE and stays
// owned by the caller.
void Button::Create(const ButtonCreateArgs& args) {
    CreateControl(0, L"BUTTON", args.text, BS_PUSHBUTTON | WS_TABSTOP, args.parent, args.pixels,
                  args.id);
    SetFont(args.font);
    if (args.glyph) {
        SendMessageW(Handle(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(args.glyph));
    }
}

// Claims only BN_CLICKED notifications, and reports them as handled even with no onClick set, so
// the parent does no handling of its own.
bool Button::HandleParentMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) {
        return false;
    }
    if (onClick) {
        onClick();
    }
    *result = 0;
    return true;
}

void GroupBox::Create(const GroupBoxCreateArgs& args) {
    CreateControl(0, L"BUTTON", args.text, BS_GROUPBOX, args.parent, args.pixels, args.id);
    SetFont(args.font);
}

} // namespace bk::ui
