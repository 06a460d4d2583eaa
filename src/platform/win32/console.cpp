// The console on Windows: standard handles, the parent's console, and the code page of each.
#include "platform/console.h"

#include "platform/win32/win32_support.h"
#include "platform/win32/windows_api.h"

namespace bk {

namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != FALSE;
}

bool WriteConsoleText(HANDLE console, const std::wstring& text) {
    DWORD written = 0;
    return WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written,
                         nullptr) != FALSE &&
           written == text.size();
}

// The console of the program that started this one, opened once. A GUI program started from a
// console window has no standard handles of its own. Wine 8 never attaches (AttachConsole fails
// there); under Wine a redirected standard output is what the program writes to.
HANDLE ParentConsole() {
    static HANDLE console = [] {
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
            return INVALID_HANDLE_VALUE;
        }
        return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    }();
    return console;
}

} // namespace

bool StandardErrorIsTerminal() {
    // A console handle answers GetConsoleMode; files and pipes do not. Under Wine a Unix
    // terminal behind the process is seen as a console too.
    return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

bool WriteOutputLine(const std::string& utf8Text) {
    const std::wstring line = win32::ToWide(utf8Text, CP_UTF8) + L"\r\n";
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE) {
        if (IsConsole(out)) {
            return WriteConsoleText(out, line);
        }
        // A file or a pipe: in the code page a console user reads, else the system's ANSI one.
        // Without a console GetConsoleOutputCP answers 0 (always so under Wine 8).
        UINT codePage = GetConsoleOutputCP();
        if (codePage == 0) {
            codePage = GetACP();
        }
        const std::string bytes = win32::FromWide(line, codePage);
        DWORD written = 0;
        return WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) !=
                   FALSE &&
               written == bytes.size();
    }
    HANDLE console = ParentConsole();
    return console != INVALID_HANDLE_VALUE && WriteConsoleText(console, line);
}

} // namespace bk
