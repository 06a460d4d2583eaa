// The console on Windows: standard handles, the parent's console, and the code page of each.
#include "platform/console.h"

#include "platform/win32/windows_api.h"

#include <vector>

namespace bk {

namespace {

std::wstring Widen(const std::string& utf8) {
    if (utf8.empty())
        return {};
    int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
    return wide;
}

std::string Narrow(const std::wstring& wide, UINT codePage) {
    if (wide.empty())
        return {};
    int length = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), length,
                        nullptr, nullptr);
    return out;
}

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
        if (!AttachConsole(ATTACH_PARENT_PROCESS))
            return INVALID_HANDLE_VALUE;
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
    const std::wstring line = Widen(utf8Text) + L"\r\n";
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE) {
        if (IsConsole(out))
            return WriteConsoleText(out, line);
        // A file or a pipe: in the code page a console user reads, else the system's ANSI one.
        // Without a console GetConsoleOutputCP answers 0 (always so under Wine 8).
        UINT codePage = GetConsoleOutputCP();
        if (codePage == 0)
            codePage = GetACP();
        const std::string bytes = Narrow(line, codePage);
        DWORD written = 0;
        return WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) !=
                   FALSE &&
               written == bytes.size();
    }
    HANDLE console = ParentConsole();
    return console != INVALID_HANDLE_VALUE && WriteConsoleText(console, line);
}

} // namespace bk
