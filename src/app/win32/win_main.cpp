// Program entry of Bokarin.exe: common controls, the main window, the message loop.
#include "app/system_services.h"
#include "app/win32/main_window.h"

#include <commctrl.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    std::unique_ptr<bk::ShellServices> services = bk::MakeSystemServices();
    // The main window is the application's window: it owns the taskbar button itself.
    bk::ui::MainWindow window(*services);
    if (!window.Create(showCommand))
        return 0;

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(GetAncestor(msg.hwnd, GA_ROOT), &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
