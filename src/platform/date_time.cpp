// Date-time arithmetic: the proleptic Gregorian calendar counted from 30 December 1899.
#include "platform/date_time.h"

#include <cmath>
#include <cstdio>

namespace bk {

namespace {

constexpr int64_t kMillisecondsPerDay = 24LL * 60 * 60 * 1000;

// 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12; it indexes the table directly.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given civil date (Howard Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t year, int month, int day) {
    // Counts years from March, so the leap day falls at a year's end and each year's day numbering
    // does not depend on whether it is a leap year.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// 1899-12-30 counted from 1970-01-01.
const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

// The fields of a DOS date-time, unchecked (seconds are twice the stored count).
DateTimeParts DosParts(uint32_t dos) {
    // Year takes 7 bits, month 4, day 5, hour 5, minute 6 and seconds 5. The fields are not
    // checked: month 0 or 15, day 0 and second 62 all come through, so callers must check them.
    DateTimeParts parts;
    parts.year = static_cast<int>(dos >> 25) + 1980;
    parts.month = static_cast<int>((dos >> 21) & 0x0F);
    parts.day = static_cast<int>((dos >> 16) & 0x1F);
    parts.hour = static_cast<int>((dos >> 11) & 0x1F);
    parts.minute = static_cast<int>((dos >> 5) & 0x3F);
    parts.second = static_cast<int>(dos & 0x1F) * 2;
    return parts;
}

std::string PartsText(const DateTimeParts& p) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day,
                  p.hour, p.minute, p.second);
    return text;
}

} // namespace

// Each part is checked before DaysInMonth is reached, and the || stops at the first failure, so
// DaysInMonth only ever sees a month from 1 to 12. Years outside 1 to 9999 are refused too, so 0
// and 10000 fail like 30 February.
bool TryEncodeDateTime(const DateTimeParts& p, TDateTime& result) {
    if (p.year < 1 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
        p.day > DaysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
        p.minute > 59 || p.second < 0 || p.second > 59 || p.millisecond < 0 ||
        p.millisecond > 999) {
        return false;
    }
    // kEpochOffset is negative (1899-12-30 lies 25569 days before 1970-01-01), so subtracting it
    // shifts the count to the 1899 epoch: 1970-01-01 becomes day 25569.
    const double days = static_cast<double>(DaysFromCivil(p.year, p.month, p.day) - kEpochOffset);
    const double time =
        ((p.hour * 60.0 + p.minute) * 60.0 + p.second + p.millisecond / 1000.0) / 86400.0;
    // Before the epoch the time still counts forward from midnight: -1.25 is 29 Dec, 06:00.
    result = days >= 0 ? days + time : days - time;
    return true;
}

// This is the inverse of TryEncodeDateTime: the whole part gives the day and the absolute fraction
// gives the time. For -1.25, wholeDays is -1 and the fraction 0.25 gives 6 hours, so the result is
// 29 December 1899, 06:00.
DateTimeParts DecodeDateTime(TDateTime value) {
    const double wholeDays = std::trunc(value);
    const double fraction = std::fabs(value - wholeDays);
    auto milliseconds = static_cast<int64_t>(std::llround(fraction * kMillisecondsPerDay));
    auto days = static_cast<int64_t>(wholeDays);
    // A fraction a hair below 1 rounds to a full day of milliseconds, so that day is carried over.
    // The carry goes away from zero, matching the encoding: -1.9999999999 becomes day -2 at 00:00,
    // which is 28 December 1899.
    if (milliseconds >= kMillisecondsPerDay) {
        milliseconds -= kMillisecondsPerDay;
        days += value >= 0 ? 1 : -1;
    }
    DateTimeParts parts;
    CivilFromDays(days + kEpochOffset, parts.year, parts.month, parts.day);
    parts.millisecond = static_cast<int>(milliseconds % 1000);
    parts.second = static_cast<int>(milliseconds / 1000 % 60);
    parts.minute = static_cast<int>(milliseconds / 60000 % 60);
    parts.hour = static_cast<int>(milliseconds / 3600000);
    return parts;
}

bool TryDosDateTimeToDateTime(uint32_t dos, TDateTime& result) {
    return TryEncodeDateTime(DosParts(dos), result);
}

std::string DateTimeText(TDateTime value) {
    return PartsText(DecodeDateTime(value));
}

std::string DosDateTimeText(uint32_t dosDateTime) {
    const DateTimeParts parts = DosParts(dosDateTime);
    TDateTime checked = 0;
    // The encoded value is thrown away; encoding only decides whether the fields are real.
    return TryEncodeDateTime(parts, checked) ? PartsText(parts) : "?";
}

uint32_t DateTimeToDosDateTime(TDateTime value) {
    const DateTimeParts p = DecodeDateTime(value);
    // The year field has 7 bits, so it holds 1980 to 1980+127=2107.
    if (p.year < 1980 || p.year > 2107) {
        return 0;
    }
    // For 2024-05-17 09:05:02, date is (44<<9)|(5<<5)|17 = 22705, and the seconds are stored as 1.
    const auto date = static_cast<uint32_t>(((p.year - 1980) << 9) | (p.month << 5) | p.day);
    const auto time = static_cast<uint32_t>((p.hour << 11) | (p.minute << 5) | (p.second / 2));
    return (date << 16) | time;
}

} // namespace bk
