// A push button with a 16 x 16 glyph left of its caption (the bitmap button of the main window).
#pragma once

#include "platform/win32/ui/control.h"

#include <functional>

namespace bk::ui {

struct ButtonCreateArgs {
    HWND parent = nullptr;
    RECT pixels{};
    int id = 0;
    std::wstring text;
    HFONT font = nullptr;
    HICON glyph = nullptr; // owned by the caller
};

class Button : public Control {
public:
    void Create(const ButtonCreateArgs& args);

    std::function<void()> onClick;

    bool HandleParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

struct GroupBoxCreateArgs {
    HWND parent = nullptr;
    RECT pixels{};
    int id = 0;
    std::wstring text;
    HFONT font = nullptr;
};

class GroupBox : public Control {
public:
    void Create(const GroupBoxCreateArgs& args);
};

} // namespace bk::ui
