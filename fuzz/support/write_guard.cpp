// The write guard: the file system calls the engine makes, wrapped with a path check.
#include "write_guard.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bk::fuzz {

namespace {

// Process-wide state shared by every WriteGuard and every wrapper below: constructing a guard
// replaces the allowed folder and empties the refused list, and any guard's destructor disarms the
// checks for all calls.
struct GuardState {
    bool armed = false;
    bool checking = false; // the check itself may call into the wrapped functions
    std::string allowed;
    std::vector<std::string> refused;
};

// A function-local static is built on its first use, so a wrapper called during static
// initialisation still finds a constructed state.
GuardState& State() {
    static GuardState state;
    return state;
}

// "/a/./b/../c" -> "/a/c", without asking the file system (the guarded folder holds no links).
std::string Normal(const std::string& absolute) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The test is <= so the text after the last slash is still taken; a trailing slash yields one
    // empty part, which is skipped, and start then passes the size and ends the loop.
    while (start <= absolute.size()) {
        size_t end = absolute.find('/', start);
        if (end == std::string::npos) {
            end = absolute.size();
        }
        const std::string part = absolute.substr(start, end - start);
        // ".." at the root has nothing to pop and is dropped, so "/../x" becomes "/x".
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts) {
        result += "/" + part;
    }
    return result.empty() ? "/" : result;
}

// Returns the folder a relative path is resolved against: the working folder for AT_FDCWD,
// otherwise the target of the descriptor's /proc link; on failure it returns "/", and the path is
// then judged as if it hung from the root.
std::string FolderOf(int dirfd) {
    char buffer[4096];
    if (dirfd == AT_FDCWD) {
        return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
    }
    const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
    // readlink does not end the text with a zero byte, so only length bytes are taken.
    const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : "/";
}

// True when the call may go on: no guard is armed, or path lies inside the allowed folder.
bool Permitted(int dirfd, const char* path) {
    GuardState& state = State();
    // A null path is passed on unchecked, leaving it to the real call.
    if (!state.armed || state.checking || path == nullptr) {
        return true;
    }
    state.checking = true;
    const std::string full = Normal(path[0] == '/' ? path : FolderOf(dirfd) + "/" + path);
    // The path must lie strictly below the allowed folder: with "/s/Lib", "/s/Lib/a" is inside,
    // while "/s/Lib" itself and "/s/Library" are not.
    const bool inside = full.size() > state.allowed.size() &&
                        full.compare(0, state.allowed.size(), state.allowed) == 0 &&
                        full[state.allowed.size()] == '/';
    if (!inside) {
        state.refused.push_back(full);
    }
    // errno is set only after the check, because getcwd and readlink may change it while the check
    // runs.
    state.checking = false;
    if (!inside) {
        errno = EACCES;
    }
    return inside;
}

// O_RDONLY is zero, so opens for reading alone are never checked.
bool Writes(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

// RTLD_NEXT finds the next definition of the name after this one, the system's own function; a
// missing one aborts, so no wrapper can call through a null pointer.
template <typename Function> Function Next(const char* name) {
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr) {
        std::fprintf(stderr, "write guard: no %s to wrap\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(symbol);
}

mode_t ModeArgument(int flags, va_list arguments) {
    // The mode is passed only with O_CREAT or O_TMPFILE, so reading it in any other case would
    // read an argument that was never given; varargs promote it to int.
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

} // namespace

WriteGuard::WriteGuard(const std::string& allowedFolder) {
    GuardState& state = State();
    state.allowed = Normal(allowedFolder);
    state.refused.clear();
    state.armed = true;
}

WriteGuard::~WriteGuard() {
    State().armed = false;
}

const std::vector<std::string>& WriteGuard::Refused() const {
    return State().refused;
}

// A self-test: it arms a guard on a folder that need not exist, then creates a sibling of it
// through mkdir. The call must fail with EACCES and leave exactly that one normalised path in the
// refused list.
void CheckWriteGuardInEffect() {
    char folder[] = "/tmp/bk-guard-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::abort();
    }
    const std::string outside = std::string(folder) + "/outside";
    bool refused = false;
    {
        WriteGuard guard(std::string(folder) + "/inside");
        refused = mkdir(outside.c_str(), 0777) != 0 && errno == EACCES &&
                  guard.Refused().size() == 1 && guard.Refused()[0] == outside;
    }
    // If mkdir got through unchecked, the folder it made is removed here, after the guard is
    // disarmed.
    rmdir(outside.c_str());
    rmdir(folder);
    if (!refused) {
        std::fputs("write guard: the file system calls are not wrapped in this build\n", stderr);
        std::abort();
    }
}

} // namespace bk::fuzz

using bk::fuzz::Permitted;
using bk::fuzz::Writes;

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = bk::fuzz::ModeArgument(flags, arguments);
    va_end(arguments);
    // Each wrapper resolves its real function once, on its first call.
    static const auto real = bk::fuzz::Next<int (*)(const char*, int, ...)>("open");
    // A refused call returns -1 with errno already set to EACCES by Permitted.
    return Writes(flags) && !Permitted(AT_FDCWD, path) ? -1 : real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = bk::fuzz::ModeArgument(flags, arguments);
    va_end(arguments);
    static const auto real = bk::fuzz::Next<int (*)(const char*, int, ...)>("open64");
    return Writes(flags) && !Permitted(AT_FDCWD, path) ? -1 : real(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = bk::fuzz::ModeArgument(flags, arguments);
    va_end(arguments);
    static const auto real = bk::fuzz::Next<int (*)(int, const char*, int, ...)>("openat");
    return Writes(flags) && !Permitted(dirfd, path) ? -1 : real(dirfd, path, flags, mode);
}

// creat always creates or truncates, so it is always checked.
int creat(const char* path, mode_t mode) {
    static const auto real = bk::fuzz::Next<int (*)(const char*, mode_t)>("creat");
    return !Permitted(AT_FDCWD, path) ? -1 : real(path, mode);
}

int mkdir(const char* path, mode_t mode) {
    static const auto real = bk::fuzz::Next<int (*)(const char*, mode_t)>("mkdir");
    return !Permitted(AT_FDCWD, path) ? -1 : real(path, mode);
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
    static const auto real = bk::fuzz::Next<int (*)(int, const char*, mode_t)>("mkdirat");
    return !Permitted(dirfd, path) ? -1 : real(dirfd, path, mode);
}

int rmdir(const char* path) {
    static const auto real = bk::fuzz::Next<int (*)(const char*)>("rmdir");
    return !Permitted(AT_FDCWD, path) ? -1 : real(path);
}

int unlink(const char* path) {
    static const auto real = bk::fuzz::Next<int (*)(const char*)>("unlink");
    return !Permitted(AT_FDCWD, path) ? -1 : real(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
    static const auto real = bk::fuzz::Next<int (*)(int, const char*, int)>("unlinkat");
    return !Permitted(dirfd, path) ? -1 : real(dirfd, path, flags);
}

// Both names are checked, because moving a file out of a place changes that place as much as
// moving one into it does.
int rename(const char* from, const char* to) {
    static const auto real = bk::fuzz::Next<int (*)(const char*, const char*)>("rename");
    return !Permitted(AT_FDCWD, from) || !Permitted(AT_FDCWD, to) ? -1 : real(from, to);
}

int renameat(int fromfd, const char* from, int tofd, const char* to) {
    static const auto real =
        bk::fuzz::Next<int (*)(int, const char*, int, const char*)>("renameat");
    return !Permitted(fromfd, from) || !Permitted(tofd, to) ? -1 : real(fromfd, from, tofd, to);
}

int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned flags) {
    static const auto real =
        bk::fuzz::Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return !Permitted(fromfd, from) || !Permitted(tofd, to) ? -1
                                                            : real(fromfd, from, tofd, to, flags);
}

// Only the new name is checked; the existing file keeps its place.
int link(const char* from, const char* to) {
    static const auto real = bk::fuzz::Next<int (*)(const char*, const char*)>("link");
    return !Permitted(AT_FDCWD, to) ? -1 : real(from, to);
}

// The target is stored in the link as text only and is not resolved, so only the link's own path
// is checked.
int symlink(const char* target, const char* path) {
    static const auto real = bk::fuzz::Next<int (*)(const char*, const char*)>("symlink");
    return !Permitted(AT_FDCWD, path) ? -1 : real(target, path);
}

int chmod(const char* path, mode_t mode) {
    static const auto real = bk::fuzz::Next<int (*)(const char*, mode_t)>("chmod");
    return !Permitted(AT_FDCWD, path) ? -1 : real(path, mode);
}

int truncate(const char* path, off_t length) {
    static const auto real = bk::fuzz::Next<int (*)(const char*, off_t)>("truncate");
    return !Permitted(AT_FDCWD, path) ? -1 : real(path, length);
}

// A null path, which makes utimensat act on dirfd itself, passes through the early return in
// Permitted unchecked.
int utimensat(int dirfd, const char* path, const struct timespec times[2], int flags) {
    static const auto real =
        bk::fuzz::Next<int (*)(int, const char*, const struct timespec*, int)>("utimensat");
    return !Permitted(dirfd, path) ? -1 : real(dirfd, path, times, flags);
}

} // extern "C"
