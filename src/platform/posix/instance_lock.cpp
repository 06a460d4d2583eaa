// The instance lock on POSIX: an exclusive open file description lock, so two lock objects of
// one process exclude each other as two processes do.
#include "platform/instance_lock.h"

#include "platform/posix/posix_support.h"

#include <fcntl.h>
#include <unistd.h>

namespace bk {

bool TInstanceLock::TryAcquire(const std::string& path) {
    if (Held())
        return true;
    const int fd = open(posix::HostPath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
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

void TInstanceLock::Release() {
    if (Held()) {
        close(static_cast<int>(handle_));
        handle_ = kNone;
    }
}

} // namespace bk
