// Win32 clock: the current local date and time.
#include "platform/date_time.h"

#include "platform/win32/windows_api.h"

namespace bk {

TDateTime Now() {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    DateTimeParts parts;
    parts.year = local.wYear;
    parts.month = local.wMonth;
    parts.day = local.wDay;
    parts.hour = local.wHour;
    parts.minute = local.wMinute;
    parts.second = local.wSecond;
    parts.millisecond = local.wMilliseconds;
    TDateTime result = 0;
    TryEncodeDateTime(parts, result);
    return result;
}

} // namespace bk
