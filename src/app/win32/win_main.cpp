// Program entry of Bokarin.exe: a command given on the command line runs without a window;
// otherwise common controls, the main window, the message loop.
#include "app/command_log.h"
#include "app/command_program.h"
#include "app/logging_services.h"
#include "app/system_services.h"
#include "app/win32/main_window.h"
#include "platform/program_arguments.h"

#include <commctrl.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    const std::vector<std::string> arguments = bk::ProgramArguments();
    if (!arguments.empty()) {
        return bk::RunCommandLineProgram(arguments);
    }

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    std::unique_ptr<bk::ShellServices> system = bk::MakeSystemServices();
    bk::CommandLog log(bk::CommandLogPath());
    bk::LoggingServices services(*system, log);
    // The main window is the application's window: it owns the taskbar button itself.
    bk::ui::MainWindow window(services);
    if (!window.Create(showCommand)) {
        return 0;
    }

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(GetAncestor(msg.hwnd, GA_ROOT), &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
