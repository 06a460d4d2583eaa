// The instance lock on POSIX: an exclusive open file description lock on a file of the temporary
// folder named after the lock, so two lock objects of one process exclude each other as two
// processes do; and folders named by realpath.
#include "platform/instance_lock.h"

#include "platform/file_system.h"
#include "platform/posix/posix_support.h"
#include "platform/text.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace bk {

struct InstanceLock::Impl {
    explicit Impl(int descriptor) : fd(descriptor) {}
    ~Impl() { close(fd); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    int fd;
};

void InstanceLock::ImplDeleter::operator()(Impl* impl) const {
    delete impl;
}

InstanceLock::HeldLock InstanceLock::Take(const std::string& name) {
    std::string file = "bokarin-";
    for (char c : name) {
        file += (c == '\\' || c == '/' || c == ':') ? '_' : c;
    }
    const std::string path = posix::HostPath(TempFolder()) + file + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return nullptr;
    }
    HeldLock impl(new Impl(fd));
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        return nullptr;
    }
    return impl;
}

std::string NormalizedFolderPath(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    std::string full = posix::HostPath(folder);
    if (full[0] != '/') {
        char* current = getcwd(nullptr, 0);
        if (current != nullptr) {
            full = std::string(current) + "/" + full;
            std::free(current);
        }
    }
    // The longest part of the path that exists, as realpath names it; the rest as given.
    std::string head = full;
    std::string tail;
    std::string named;
    for (;;) {
        char resolved[PATH_MAX];
        if (realpath(head.c_str(), resolved) != nullptr) {
            named = resolved;
            if (!tail.empty() && named.back() == '/') {
                named.pop_back();
            }
            named += tail;
            break;
        }
        const size_t slash = head.find_last_of('/');
        if (slash == std::string::npos || head == "/") {
            named = full;
            break;
        }
        tail = head.substr(slash) + tail;
        head.erase(slash == 0 ? 1 : slash);
    }
    // Repeated and trailing slashes of the part kept as given.
    std::string result;
    for (char c : named) {
        if (c != '/' || result.empty() || result.back() != '/') {
            result += c;
        }
    }
    while (result.size() > 1 && result.back() == '/') {
        result.pop_back();
    }
    return UpperAscii(posix::SystemPath(result));
}

} // namespace bk
