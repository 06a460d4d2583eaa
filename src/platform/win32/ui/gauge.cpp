// Gauge: its own window class, painted as a black bar on white with centred percentage text.
#include "platform/win32/ui/gauge.h"

#include <string>

namespace bk::ui {

namespace {
const wchar_t kGaugeClass[] = L"BkGauge";
}

void Gauge::Create(const GaugeCreateArgs& args) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &Gauge::WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kGaugeClass;
        RegisterClassExW(&wc);
        registered = true;
    }
    font_ = args.font;
    CreateControl(0, kGaugeClass, L"", 0, args.parent, args.pixels, args.id);
    // The current value is readable from outside (tests, accessibility) as the window's data.
    SetWindowLongPtrW(Handle(), GWLP_USERDATA, progress_);
}

void Gauge::SetProgress(int percent) {
    int shown = Clamp(percent);
    if (shown == progress_) {
        return;
    }
    progress_ = shown;
    SetWindowLongPtrW(Handle(), GWLP_USERDATA, progress_);
    InvalidateRect(Handle(), nullptr, FALSE);
    UpdateWindow(Handle());
}

void Gauge::Paint(HDC dc, const RECT& client) {
    // Border, then the white face, then the bar; the text is drawn twice with clipping so it
    // stays readable where the bar runs under it.
    FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT face = client;
    InflateRect(&face, -1, -1);
    RECT bar = face;
    bar.right = face.left + (face.right - face.left) * progress_ / 100;
    RECT rest = face;
    rest.left = bar.right;
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FillRect(dc, &rest, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    std::wstring text = std::to_wstring(progress_) + L"%";
    HGDIOBJ oldFont = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    auto drawClipped = [&](const RECT& clip, COLORREF color) {
        if (clip.right <= clip.left) {
            return;
        }
        SaveDC(dc);
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        SetTextColor(dc, color);
        RECT textRect = face;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        RestoreDC(dc, -1);
    };
    drawClipped(rest, RGB(0, 0, 0));
    drawClipped(bar, RGB(255, 255, 255));
    SelectObject(dc, oldFont);
}

LRESULT CALLBACK Gauge::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (auto* gauge = dynamic_cast<Gauge*>(Control::FromHandle(hwnd))) {
            RECT client;
            GetClientRect(hwnd, &client);
            gauge->Paint(dc, client);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // Paint covers every pixel
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace bk::ui
