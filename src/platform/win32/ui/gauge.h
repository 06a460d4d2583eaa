// A progress gauge: a black bar on white with the percentage in its middle, single border.
#pragma once

#include "platform/win32/ui/control.h"

namespace bk::ui {

struct GaugeCreateArgs {
    HWND parent = nullptr;
    RECT pixels{};
    int id = 0;
    HFONT font = nullptr;
};

class Gauge : public Control {
public:
    void Create(const GaugeCreateArgs& args);
    // Clamped into 0..100; repaints at once, and only when the shown value changes.
    void SetProgress(int percent);
    int Progress() const { return progress_; }

    // The value the gauge shows for a requested one.
    static int Clamp(int percent) { return percent < 0 ? 0 : percent > 100 ? 100 : percent; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc, const RECT& client);

    int progress_ = 0;
    HFONT font_ = nullptr;
};

} // namespace bk::ui
