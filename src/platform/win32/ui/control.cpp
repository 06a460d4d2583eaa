// The control wrapper base: window creation and the link from a window back to its wrapper.
#include "platform/win32/ui/control.h"

namespace bk::ui {

namespace {
// The window property holding the wrapper pointer, which FromHandle reads back.
const wchar_t kWrapperProperty[] = L"bk.control";
}

Control::~Control() {
    // The property is removed only while the window still exists; the window itself is not
    // destroyed here.
    if (hwnd_ && IsWindow(hwnd_)) {
        RemovePropW(hwnd_, kWrapperProperty);
    }
}

void Control::CreateControl(DWORD exStyle, const wchar_t* className, const std::wstring& text,
                            DWORD style, HWND parent, const RECT& pixels, int id) {
    // WS_CHILD and WS_VISIBLE are always added, and the id travels in the menu parameter, as child
    // windows use it.
    hwnd_ = CreateWindowExW(
        exStyle, className, text.c_str(), style | WS_CHILD | WS_VISIBLE, pixels.left, pixels.top,
        pixels.right - pixels.left, pixels.bottom - pixels.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (hwnd_) {
        SetPropW(hwnd_, kWrapperProperty, this);
    }
}

Control* Control::FromHandle(HWND hwnd) {
    // A window not made through CreateControl has no such property, so the result for it is null.
    return hwnd ? static_cast<Control*>(GetPropW(hwnd, kWrapperProperty)) : nullptr;
}

void Control::SetEnabled(bool enabled) {
    EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

void Control::SetText(const std::wstring& text) {
    SetWindowTextW(hwnd_, text.c_str());
}

void Control::SetFont(HFONT font) {
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// The base class claims no message.
bool Control::HandleParentMessage(UINT, WPARAM, LPARAM, LRESULT*) {
    return false;
}

} // namespace bk::ui
