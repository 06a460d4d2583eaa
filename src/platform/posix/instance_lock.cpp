// The instance lock on POSIX: an exclusive open file description lock on a file of the temporary
// folder named after the lock, so two lock objects of one process exclude each other as two
// processes do.
#include "platform/instance_lock.h"

#include "platform/file_system.h"
#include "platform/posix/posix_support.h"

#include <fcntl.h>
#include <unistd.h>

namespace bk {

bool InstanceLock::TryAcquire(const std::string& name) {
    if (Held()) {
        return true;
    }
    std::string file = "bokarin-";
    for (char c : name) {
        file += (c == '\\' || c == '/' || c == ':') ? '_' : c;
    }
    const std::string path = posix::HostPath(TempFolder()) + file + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

void InstanceLock::Release() {
    if (Held()) {
        close(static_cast<int>(handle_));
        handle_ = kNone;
    }
}

} // namespace bk
