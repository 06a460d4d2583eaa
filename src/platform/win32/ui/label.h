// A static text label: optional colour, word wrap and transparent background.
#pragma once

#include "platform/win32/ui/control.h"

namespace bk::ui {

struct LabelCreateArgs {
    HWND parent = nullptr;
    RECT pixels{};
    int id = 0;
    std::wstring text;
    COLORREF textColor = CLR_INVALID; // window text when not set
    bool wordWrap = false;
    bool transparent = false;
};

class Label : public Control {
public:
    void Create(const LabelCreateArgs& args);
    bool HandleParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    COLORREF textColor_ = CLR_INVALID;
    bool transparent_ = false;
};

} // namespace bk::ui
