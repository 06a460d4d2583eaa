// POSIX backend helpers: path mapping, attribute mapping, DOS times in local time.
#include "platform/posix/posix_support.h"

#include "platform/date_time.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"

#include <cerrno>

namespace bk::posix {

std::string HostPath(const std::string& systemPath) {
    std::string path = systemPath;
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

std::string SystemPath(const std::string& hostPath) {
    std::string path = hostPath;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

// Directories get faDirectory, everything else faArchive. A name starting with a dot is hidden:
// .profile is hidden, while . and .. are not.
uint32_t AttributesOf(const std::string& name, const struct stat& info) {
    uint32_t attributes = S_ISDIR(info.st_mode) ? faDirectory : faArchive;
    if (IsReadOnly(info)) {
        attributes |= faReadOnly;
    }
    if (name.size() > 1 && name[0] == '.' && name != "..") {
        attributes |= faHidden;
    }
    return attributes;
}

// The date goes in the high 16 bits as year-1980 (7 bits, hence the 2107 limit), month and day.
// The time goes in the low 16 bits as hour, minute and halved seconds: 13:45:31 gives
// (13<<11)|(45<<5)|15 = 28079, losing the odd second.
uint32_t DosDateTimeOf(time_t unixTime) {
    struct tm local {};
    if (localtime_r(&unixTime, &local) == nullptr) {
        return kInvalidDosDateTime;
    }
    const int year = local.tm_year + 1900;
    if (year < 1980 || year > 2107) {
        return kInvalidDosDateTime;
    }
    const auto date =
        static_cast<uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // A leap second (60) is kept inside the minute.
    const int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
    const auto time =
        static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (seconds / 2));
    return (date << 16) | time;
}

// The fields are first checked as a real date-time; the converted value itself is not used.
bool UnixTimeOf(uint32_t dosDateTime, time_t& unixTime) {
    TDateTime check = 0;
    if (!TryDosDateTimeToDateTime(dosDateTime, check)) {
        return false;
    }
    struct tm local {};
    // tm_year counts from 1900 and the DOS year from 1980, hence +80. The month 1-12 becomes 0-11,
    // and tm_isdst -1 lets mktime settle daylight saving for the local zone.
    local.tm_year = static_cast<int>(dosDateTime >> 25) + 80;
    local.tm_mon = static_cast<int>((dosDateTime >> 21) & 0x0F) - 1;
    local.tm_mday = static_cast<int>((dosDateTime >> 16) & 0x1F);
    local.tm_hour = static_cast<int>((dosDateTime >> 11) & 0x1F);
    local.tm_min = static_cast<int>((dosDateTime >> 5) & 0x3F);
    local.tm_sec = static_cast<int>(dosDateTime & 0x1F) * 2;
    local.tm_isdst = -1;
    unixTime = mktime(&local);
    return unixTime != static_cast<time_t>(-1);
}

} // namespace bk::posix
