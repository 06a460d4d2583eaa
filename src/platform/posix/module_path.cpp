// The executable's path from /proc/self/exe, in the system's backslash form.
#include "platform/module_path.h"

#include <climits>
#include <unistd.h>

namespace bk {

std::string ExecutableFileName() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0) {
        return {};
    }
    std::string path(buffer, static_cast<size_t>(length));
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

} // namespace bk
