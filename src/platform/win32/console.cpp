// The console on Windows: standard handles, the parent's console, and the code page of each.
#include "platform/console.h"

#include "platform/win32/win32_support.h"
#include "platform/win32/windows_api.h"

#include <algorithm>

namespace bk {

const char kOutputLineEnd[] = "\r\n";

namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != FALSE;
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

HANDLE StandardOutput() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    return out == nullptr ? INVALID_HANDLE_VALUE : out;
}

// The console text goes to; INVALID_HANDLE_VALUE when standard output is a file or a pipe, or
// there is no console.
HANDLE OutputConsole() {
    HANDLE out = StandardOutput();
    if (out != INVALID_HANDLE_VALUE) {
        return IsConsole(out) ? out : INVALID_HANDLE_VALUE;
    }
    return ParentConsole();
}

bool WriteConsoleText(HANDLE console, const std::wstring& text) {
    // Older consoles refuse a single write beyond their 64 KiB buffer: a long JSON document goes
    // in pieces, never splitting a surrogate pair.
    constexpr size_t kPiece = 8192;
    for (size_t at = 0; at < text.size();) {
        size_t count = std::min(kPiece, text.size() - at);
        if (at + count < text.size() && IS_HIGH_SURROGATE(text[at + count - 1])) {
            --count;
        }
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data() + at, static_cast<DWORD>(count), &written,
                           nullptr) ||
            written != count) {
            return false;
        }
        at += count;
    }
    return true;
}

// A code page whose conversions take no flags and no lpUsedDefaultChar (the ISO-2022 and
// ISCII families, GB18030, UTF-7) refuses the check with ERROR_INVALID_FLAGS or
// ERROR_INVALID_PARAMETER; for those the round trip below decides alone. Wine 8 knows no
// GB18030 (54936) at all: every conversion fails there, so the text counts as not held and
// goes out in UTF-8.
bool UsedDefaultChar(UINT codePage, const std::wstring& wide, bool& refused) {
    BOOL usedDefault = FALSE;
    const int size =
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(),
                            static_cast<int>(wide.size()), nullptr, 0, nullptr, &usedDefault);
    refused = size <= 0;
    return usedDefault != FALSE;
}

} // namespace

bool StandardErrorIsTerminal() {
    // A console handle answers GetConsoleMode; files and pipes do not. Under Wine a Unix
    // terminal behind the process is seen as a console too.
    return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

bool CodePageHolds(unsigned codePage, const std::string& utf8Text) {
    if (codePage == CP_UTF8 || utf8Text.empty()) {
        return true;
    }
    const std::wstring wide = win32::ToWide(utf8Text, CP_UTF8);
    if (wide.empty()) {
        return false;
    }
    bool refused = false;
    if (UsedDefaultChar(codePage, wide, refused)) {
        return false;
    }
    // The round trip as well: it is the whole check where the flags are refused, and it keeps a
    // look-alike out where a converter maps one in despite WC_NO_BEST_FIT_CHARS.
    const std::string bytes = win32::FromWide(wide, codePage);
    return !bytes.empty() && win32::ToWide(bytes, codePage) == wide;
}

OutputKind StandardOutputKind() {
    HANDLE out = StandardOutput();
    if (out != INVALID_HANDLE_VALUE) {
        return IsConsole(out) ? OutputKind::Console : OutputKind::FileOrPipe;
    }
    return ParentConsole() != INVALID_HANDLE_VALUE ? OutputKind::ParentConsole
                                                   : OutputKind::Nowhere;
}

unsigned StandardOutputCodePage() {
    // The code page a console user reads; without a console GetConsoleOutputCP answers 0 (so
    // always for Bokarin.exe under Wine 8), and the system's ANSI code page is what is left.
    const UINT codePage = GetConsoleOutputCP();
    return codePage != 0 ? codePage : GetACP();
}

int ConsoleColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(OutputConsole(), &info)) {
        return 0;
    }
    return info.srWindow.Right - info.srWindow.Left + 1;
}

bool WriteStandardOutput(const std::string& utf8Text, unsigned codePage) {
    if (utf8Text.empty()) {
        return true;
    }
    HANDLE console = OutputConsole();
    if (console != INVALID_HANDLE_VALUE) {
        return WriteConsoleText(console, win32::ToWide(utf8Text, CP_UTF8));
    }
    HANDLE out = StandardOutput();
    if (out == INVALID_HANDLE_VALUE) {
        return false;
    }
    const std::string bytes = codePage == CP_UTF8
                                  ? utf8Text
                                  : win32::FromWide(win32::ToWide(utf8Text, CP_UTF8), codePage);
    DWORD written = 0;
    return WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) !=
               FALSE &&
           written == bytes.size();
}

} // namespace bk
