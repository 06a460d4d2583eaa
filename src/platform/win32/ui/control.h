// The base of every control wrapper: its window, and the messages its parent hands back to it.
#pragma once

#include "platform/win32/windows_api.h"

#include <string>

namespace bk::ui {

// Position and size in client pixels at 96 DPI; the parent scales them.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND Handle() const { return hwnd_; }
    void SetEnabled(bool enabled);
    void SetText(const std::wstring& text);
    void SetFont(HFONT font);

    // The wrapper of a window made by one of these classes, or none.
    static Control* FromHandle(HWND hwnd);

    // Notifications the parent window receives about this control (WM_COMMAND, WM_DRAWITEM,
    // WM_MEASUREITEM, WM_CTLCOLOR*); true when handled, with the result in *result.
    virtual bool HandleParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

protected:
    Control() = default;
    // Makes the window and ties it to this wrapper.
    void CreateControl(DWORD exStyle, const wchar_t* className, const std::wstring& text,
                       DWORD style, HWND parent, const RECT& pixels, int id);

private:
    HWND hwnd_ = nullptr;
};

} // namespace bk::ui
