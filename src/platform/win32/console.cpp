// The console on Windows.
#include "platform/console.h"

#include "platform/win32/windows_api.h"

namespace bk {

bool StandardErrorIsTerminal() {
    // A console handle answers GetConsoleMode; files and pipes do not. Under Wine a Unix
    // terminal behind the process is seen as a console too.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != FALSE;
}

} // namespace bk
