// TDateTime and DOS date-time conversions.
#include "platform/date_time.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

// Packs a DOS date-time: year minus 1980 in bits 25 and up, month from bit 21, day from 16, hour
// from 11, minute from 5, and seconds halved in the low five bits. Example: Dos(1980, 1, 1, 0, 0,
// 0) is (1 << 21) | (1 << 16), which is 0x210000.
uint32_t Dos(int year, int month, int day, int hour, int minute, int second) {
    return (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(month) << 21) |
           (static_cast<uint32_t>(day) << 16) | (static_cast<uint32_t>(hour) << 11) |
           (static_cast<uint32_t>(minute) << 5) | static_cast<uint32_t>(second / 2);
}

TEST(DateTime, KnownValues) {
    TDateTime value = 0;
    // TDateTime counts days from 1899-12-30, with the fraction giving the time of day. So noon on
    // 2000-01-01 is 36526.5.
    ASSERT_TRUE(TryEncodeDateTime({1899, 12, 30, 0, 0, 0, 0}, value));
    EXPECT_DOUBLE_EQ(value, 0.0);
    ASSERT_TRUE(TryEncodeDateTime({2000, 1, 1, 12, 0, 0, 0}, value));
    EXPECT_DOUBLE_EQ(value, 36526.5);
    // Before day 0 the fraction still counts forward in time. -1.25 is the 29th (day -1) at 06:00
    // (0.25 of a day), not 18:00.
    ASSERT_TRUE(TryEncodeDateTime({1899, 12, 29, 6, 0, 0, 0}, value));
    EXPECT_DOUBLE_EQ(value, -1.25);
    const DateTimeParts parts = DecodeDateTime(-1.25);
    EXPECT_EQ(parts.day, 29);
    EXPECT_EQ(parts.hour, 6);
    EXPECT_FALSE(TryEncodeDateTime({2023, 2, 29, 0, 0, 0, 0}, value));
    EXPECT_TRUE(TryEncodeDateTime({2024, 2, 29, 0, 0, 0, 0}, value));
    EXPECT_FALSE(TryEncodeDateTime({2024, 13, 1, 0, 0, 0, 0}, value));
    EXPECT_FALSE(TryEncodeDateTime({2024, 1, 1, 24, 0, 0, 0}, value));
}

TEST(DateTime, DosDateTimeRoundTrip) {
    // 2107 is the last year the seven-bit field holds, 1980 plus 127.
    for (const uint32_t dos : {Dos(1980, 1, 1, 0, 0, 0), Dos(2099, 12, 31, 23, 59, 58),
                               Dos(2024, 2, 29, 13, 37, 42), Dos(2107, 12, 31, 23, 59, 58)}) {
        TDateTime value = 0;
        ASSERT_TRUE(TryDosDateTimeToDateTime(dos, value)) << std::hex << dos;
        EXPECT_EQ(DateTimeToDosDateTime(value), dos) << std::hex << dos;
    }
    TDateTime value = 0;
    EXPECT_FALSE(TryDosDateTimeToDateTime(Dos(2023, 2, 31, 0, 0, 0), value));
    EXPECT_FALSE(TryDosDateTimeToDateTime(Dos(2023, 0, 1, 0, 0, 0), value));
    // All bits set gives month 15 and minute 63, so the fields form no valid date.
    EXPECT_FALSE(TryDosDateTimeToDateTime(0xFFFFFFFFu, value));
    // Odd seconds round down; years a DOS date cannot hold give 0.
    ASSERT_TRUE(TryEncodeDateTime({2001, 5, 6, 7, 8, 9, 0}, value));
    EXPECT_EQ(DateTimeToDosDateTime(value), Dos(2001, 5, 6, 7, 8, 8));
    ASSERT_TRUE(TryEncodeDateTime({1979, 12, 31, 0, 0, 0, 0}, value));
    // 1979 is below the 1980 base, so it cannot be stored and gives 0.
    EXPECT_EQ(DateTimeToDosDateTime(value), 0u);
}

TEST(DateTime, TextsOfDateTimes) {
    TDateTime value = 0;
    ASSERT_TRUE(TryEncodeDateTime({2024, 5, 17, 9, 5, 2, 999}, value));
    EXPECT_EQ(DateTimeText(value), "2024-05-17 09:05:02"); // milliseconds left out
    EXPECT_EQ(DateTimeText(0), "1899-12-30 00:00:00");

    EXPECT_EQ(DosDateTimeText(Dos(2024, 2, 29, 13, 37, 42)), "2024-02-29 13:37:42");
    EXPECT_EQ(DosDateTimeText(Dos(1980, 1, 1, 0, 0, 0)), "1980-01-01 00:00:00");
    EXPECT_EQ(DosDateTimeText(Dos(2107, 12, 31, 23, 59, 58)), "2107-12-31 23:59:58");
    // Fields that form no date and time never come out as if they did.
    for (const uint32_t dos :
         {0xFFFFFFFFu, 0u, Dos(2023, 2, 31, 0, 0, 0), Dos(2023, 13, 1, 0, 0, 0),
          Dos(2023, 1, 1, 24, 0, 0), Dos(2023, 1, 1, 0, 60, 0), Dos(2023, 1, 1, 0, 0, 60)}) {
        EXPECT_EQ(DosDateTimeText(dos), "?") << std::hex << dos;
    }
}

TEST(DateTime, NowIsTodayInLocalTime) {
    // A loose range that only catches a clock or conversion far off.
    const DateTimeParts now = DecodeDateTime(Now());
    EXPECT_GE(now.year, 2024);
    EXPECT_LE(now.year, 2200);
}

} // namespace
} // namespace bk
