// POSIX clock: the current local date and time.
#include "platform/date_time.h"

#include <ctime>

namespace bk {

// Reads the wall clock in seconds and nanoseconds, then breaks the seconds down in the local time
// zone, so the fractional part becomes milliseconds (nanoseconds / 1000000, e.g. 123456789 gives
// 123).
TDateTime Now() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    localtime_r(&now.tv_sec, &local);
    DateTimeParts parts;
    parts.year = local.tm_year + 1900;
    parts.month = local.tm_mon + 1;
    parts.day = local.tm_mday;
    parts.hour = local.tm_hour;
    parts.minute = local.tm_min;
    // A leap second gives tm_sec 60, which a time of day cannot hold, so it is clamped to 59.
    parts.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    parts.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    TDateTime result = 0;
    // The success flag is not checked; result starts at 0 beforehand.
    TryEncodeDateTime(parts, result);
    return result;
}

} // namespace bk
