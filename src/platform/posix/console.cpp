// The console on POSIX: UTF-8 all the way.
#include "platform/console.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace bk {

const char kOutputLineEnd[] = "\n";

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

// A UTF-8 code page holds any text; for any other, only text without bytes of 0x80 or above counts
// as held.
bool CodePageHolds(unsigned codePage, const std::string& utf8Text) {
    if (codePage == kUtf8CodePage) {
        return true;
    }
    for (const char c : utf8Text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

OutputKind StandardOutputKind() {
    return isatty(STDOUT_FILENO) == 1 ? OutputKind::Console : OutputKind::FileOrPipe;
}

unsigned StandardOutputCodePage() {
    return kUtf8CodePage;
}

int ConsoleColumns() {
    winsize size{};
    // 0 when the size query fails, as it does when standard output is no terminal.
    return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

bool WriteStandardOutput(const std::string& utf8Text, unsigned) {
    const bool written =
        std::fwrite(utf8Text.data(), 1, utf8Text.size(), stdout) == utf8Text.size();
    // The flush runs even after a short write, and success needs both the whole write and the
    // flush.
    return std::fflush(stdout) == 0 && written;
}

} // namespace bk
