// The desktop session on Windows: top-level window lookup by class, the debugger check.
#include "platform/desktop.h"
#include "platform/win32/windows_api.h"

namespace bk {

bool TopLevelWindowExists(const std::string& className) {
    return FindWindowA(className.c_str(), nullptr) != nullptr;
}

bool DebuggerPresent() {
    return IsDebuggerPresent() != FALSE;
}

} // namespace bk
