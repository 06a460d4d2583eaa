// What the POSIX backend files share: path mapping, attribute mapping and DOS time conversion.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <sys/stat.h>

namespace bk::posix {

// A system path (backslashes) as the operating system takes it (slashes).
std::string HostPath(const std::string& systemPath);
// A host path in the system's form (backslashes).
std::string SystemPath(const std::string& hostPath);

// Read-only is the missing owner write permission: the bit the Windows attribute maps to.
// Checked by hand because root would be let through by the kernel.
inline bool IsReadOnly(const struct stat& info) {
    return (info.st_mode & S_IWUSR) == 0;
}

// The attribute bits of an entry named name with these stat results.
uint32_t AttributesOf(const std::string& name, const struct stat& info);

// Unix time to a DOS date-time in local time; kInvalidDosDateTime outside 1980 to 2107.
uint32_t DosDateTimeOf(time_t unixTime);
// A DOS date-time in local time to Unix time; false when its fields are not a real time.
bool UnixTimeOf(uint32_t dosDateTime, time_t& unixTime);

// Sets errno and returns the given failure value, to keep the error paths short.
template <typename T> T Fail(int error, T result) {
    errno = error;
    return result;
}

} // namespace bk::posix
