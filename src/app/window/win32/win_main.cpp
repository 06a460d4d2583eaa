// Program entry of Bokarin.exe: a command given on the command line runs without a window;
// otherwise common controls, the main window, the message loop.
#include "app/cli/backup_folder_choice.h"
#include "app/cli/command_line.h"
#include "app/cli/command_program.h"
#include "app/commands/commands.h"
#include "app/commands/system_seams.h"
#include "app/window/win32/main_window.h"
#include "platform/program_arguments.h"

#include <commctrl.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    // "/lang en" alone opens the window in that language.
    const std::vector<std::string> arguments = bk::ChooseLanguage(bk::ProgramArguments());
    if (!arguments.empty()) {
        return bk::RunCommandLineProgram(arguments, bk::CliProgram::Window);
    }

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    bk::SystemSeams system;
    // The command line's folder: BOKARIN_BACKUP's, else "Backup" beside the program.
    const bk::BackupFolder folder = bk::ChooseBackupFolder({});
    bk::CommandLog log(folder.LogFile());
    bk::Commands commands(folder, system.ForCommands(), log);
    // The main window is the application's window: it owns the taskbar button itself.
    bk::ui::MainWindow window(system, commands, system);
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
