// The desktop session on POSIX: no Win32 windows to find, and no debugger check.
#include "platform/desktop.h"

namespace bk {

bool TopLevelWindowExists(const std::string&) {
    return false;
}

bool DebuggerPresent() {
    return false;
}

} // namespace bk
