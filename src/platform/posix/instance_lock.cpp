// The instance lock on POSIX: an exclusive open file description lock on a file of the temporary
// folder named after the lock, so two lock objects of one process exclude each other as two
// processes do; and folders named as FolderAsUsed names them.
#include "platform/instance_lock.h"

#include "platform/file_system.h"
#include "platform/folder_as_used.h"
#include "platform/posix/posix_support.h"
#include "platform/text.h"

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
    // The part that exists as realpath names it, the rest as Windows would normalise it: see
    // FolderAsUsed. Names differ by case here, but not on the drives the lock stands for.
    return UpperAscii(FolderAsUsed(folder));
}

} // namespace bk
