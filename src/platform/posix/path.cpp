// POSIX path texts: "\" stands for the file system's root, so a full path starts with it.
#include "platform/path.h"

namespace bk {

bool IsFullPath(const std::string& path) {
    return !path.empty() && path[0] == '\\';
}

} // namespace bk
