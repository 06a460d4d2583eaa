// The console on POSIX.
#include "platform/console.h"

#include <unistd.h>

namespace bk {

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

} // namespace bk
