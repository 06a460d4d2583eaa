// Date-times: TDateTime (days since 1899-12-30 as a double) and packed DOS date-times.
#pragma once

#include <cstdint>
#include <string>

namespace bk {

// Whole days since 30 December 1899 plus the fraction of the day; local time.
using TDateTime = double;

struct DateTimeParts {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Builds a TDateTime from its parts; false when a part is out of range (month 13, 30 February,
// hour 24, and so on).
bool TryEncodeDateTime(const DateTimeParts& parts, TDateTime& result);
// Splits a TDateTime into its parts (rounded to the millisecond).
DateTimeParts DecodeDateTime(TDateTime value);

// The DOS date-time's fields (seconds are twice the stored count) as a TDateTime; false when
// they do not form a real date and time, such as day 0 or 31 February.
bool TryDosDateTimeToDateTime(uint32_t dosDateTime, TDateTime& result);
// The date-time packed as DOS does (seconds rounded down to even); 0 for years before 1980 or
// after 2107, which a DOS date-time cannot hold.
uint32_t DateTimeToDosDateTime(TDateTime value);

// The current local date and time.
TDateTime Now();

// A date-time as the system writes it in its logs and reports: "2024-05-17 09:05:02" (the
// milliseconds left out).
std::string DateTimeText(TDateTime value);
// A DOS date-time in the same form, from its fields; "?" when they form no real date and time
// (kInvalidDosDateTime, day 0, 31 February, second 60, ...), never a text of impossible fields.
std::string DosDateTimeText(uint32_t dosDateTime);

} // namespace bk
