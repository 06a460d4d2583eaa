// The console on POSIX: UTF-8 all the way.
#include "platform/console.h"

#include <cstdio>
#include <unistd.h>

namespace bk {

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

bool WriteOutputLine(const std::string& utf8Text) {
    const std::string line = utf8Text + "\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
    return std::fflush(stdout) == 0 && written;
}

} // namespace bk
