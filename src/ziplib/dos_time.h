// DOS date-times of files: clamping bad fields, reading a file's time, turning it into a TDateTime.
#pragma once

#include "platform/date_time.h"

#include <cstdint>
#include <string>

namespace bk {

// Pulls each field of a packed DOS date-time into range: hours above 23 become 23, minutes
// above 59 become 59, seconds above 59 become 58, years above 2099 become 2099, month 0 / above
// 12 become 1 / 12, day 0 becomes 1. A value with every field in range comes back unchanged
// (the day is not checked against its month). ClampDosDateTime(0xFFFFFFFF) is
// 31 December 2099, 23:59:58.
uint32_t ClampDosDateTime(uint32_t value);

// The last-write time of the file or folder at path (looked up by name, no attribute filter)
// as a DOS date-time in local time; kInvalidDosDateTime (0xFFFFFFFF) when it is not found or
// its time cannot be held by a DOS date-time.
uint32_t FindFileDosTime(const std::string& path);

// The file's last-write time as a TDateTime: one trailing backslash dropped, FindFileDosTime,
// clamped; Now() if even the clamped value is no real date (such as 31 February).
TDateTime FileDateTimeOf(const std::string& path);

} // namespace bk
