// DOS date-time helpers.
#include "ziplib/dos_time.h"

#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/path.h"

namespace bk {

// The date sits in the high 16 bits and the time in the low 16; each field is unpacked, clamped,
// and repacked only when one was out of range. For example, an hours field of 31 becomes 23.
uint32_t ClampDosDateTime(uint32_t value) {
    uint32_t seconds = (value & 0x1F) * 2;
    uint32_t minutes = (value >> 5) & 0x3F;
    uint32_t hours = (value >> 11) & 0x1F;
    uint32_t day = (value >> 16) & 0x1F;
    uint32_t month = (value >> 21) & 0x0F;
    // Seven bits above 1980 reach 2107 at most, so only the upper year bound can fire.
    uint32_t year = (value >> 25) + 1980;
    bool clamped = false;
    auto clamp = [&clamped](uint32_t& field, uint32_t low, uint32_t high) {
        if (field < low) {
            field = low;
            clamped = true;
        } else if (field > high) {
            field = high;
            clamped = true;
        }
    };
    clamp(hours, 0, 23);
    clamp(minutes, 0, 59);
    clamp(seconds, 0, 58); // an odd 59 cannot be stored; 58 is the last even second
    clamp(year, 1980, 2099);
    clamp(month, 1, 12);
    clamp(day, 1, 31);
    if (!clamped) {
        return value;
    }
    // The year is at most 2099, so year - 1980 is at most 119 and fits the 7-bit field.
    const uint32_t date = ((year - 1980) << 9) | (month << 5) | day;
    const uint32_t time = (hours << 11) | (minutes << 5) | (seconds / 2);
    return (date << 16) | time;
}

uint32_t FindFileDosTime(const std::string& path) {
    FolderListing listing;
    // A non-zero result from First means nothing matched the path.
    if (listing.First(path, faAnyFile) != 0) {
        return kInvalidDosDateTime;
    }
    return listing.Entry().Time;
}

TDateTime FileDateTimeOf(const std::string& path) {
    // A lookup failure gives 0xFFFFFFFF, which clamps to a real date in 2099, so Now() is reached
    // only for an impossible day of a month.
    const uint32_t dos = ClampDosDateTime(FindFileDosTime(WithoutTrailingBackslash(path)));
    TDateTime result = 0;
    return TryDosDateTimeToDateTime(dos, result) ? result : Now();
}

} // namespace bk
