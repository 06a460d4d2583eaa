// What the Win32 backend files share: FILETIME to and from DOS date-times in local time.
#pragma once

#include "platform/win32/windows_api.h"

#include <cstdint>
#include <string>

namespace bk::win32 {

// A UTC file time as a DOS date-time in local time; kInvalidDosDateTime when it cannot be one.
uint32_t DosDateTimeOf(const FILETIME& utc);
// A DOS date-time in local time as a UTC file time; false when its fields are not a real time.
bool FileTimeOf(uint32_t dosDateTime, FILETIME& utc);

// Windows refuses to write, replace or delete a read-only file. Wine maps the attribute to the
// Unix write permission, which root passes, so the check is made here as well: true (with
// ERROR_ACCESS_DENIED) when path is an existing read-only file.
bool RefuseReadOnly(const std::string& path);

} // namespace bk::win32
