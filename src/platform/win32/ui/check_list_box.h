// A list box whose entries carry a tick box: ticked or unticked, never the grey third state.
#pragma once

#include "platform/win32/ui/control.h"

#include <functional>

namespace bk::ui {

struct CheckListBoxCreateArgs {
    HWND parent = nullptr;
    RECT pixels{};
    int id = 0;
    int itemHeight = 13; // pixels, already scaled
    HFONT font = nullptr;
};

class CheckListBox : public Control {
public:
    void Create(const CheckListBoxCreateArgs& args);

    int Add(const std::wstring& text); // unticked
    int Count() const;
    std::wstring Text(int index) const;
    bool IsTicked(int index) const;
    void SetTicked(int index, bool ticked);

    std::function<void(int index)> onTickChanged;

    bool HandleParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR data);
    void Toggle(int index);
    void DrawItem(const DRAWITEMSTRUCT& item);

    int itemHeight_ = 13;
};

} // namespace bk::ui
