// Stands in for a running Delphi IDE: one top-level window of the IDE's class "TAppBuilder".
// It stays until it is closed or its process is ended.
#include "platform/win32/windows_api.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_DESTROY) {
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    wc.hInstance = instance;
    wc.lpszClassName = L"TAppBuilder";
    RegisterClassW(&wc);
    CreateWindowExW(0, L"TAppBuilder", L"Delphi 7 - Project1", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                    nullptr, nullptr, instance, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
    return 0;
}
