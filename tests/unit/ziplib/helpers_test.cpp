// The engine's small helpers: wildcards, percentages, DOS times, short paths.
#include "platform/date_time.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "test_support.h"
#include "ziplib/dos_time.h"
#include "ziplib/names.h"
#include "ziplib/text_helpers.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::ScratchFolder;

// Packs a date-time in the 32-bit DOS layout. Years since 1980 go in bits 25-31, the month in
// 21-24, the day in 16-20, the hour in 11-15 and the minute in 5-10. Seconds are halved into bits
// 0-4, so 2008-08-08 08:08:08 gives a year field of 28 and a second field of 4.
uint32_t Dos(int year, int month, int day, int hour, int minute, int second) {
    return (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(month) << 21) |
           (static_cast<uint32_t>(day) << 16) | (static_cast<uint32_t>(hour) << 11) |
           (static_cast<uint32_t>(minute) << 5) | static_cast<uint32_t>(second / 2);
}

TEST(TextHelpers, Wildcards) {
    EXPECT_TRUE(ContainsWildcardChar("a*"));
    EXPECT_TRUE(ContainsWildcardChar("C:\\Src\\?\\Lib"));
    EXPECT_TRUE(ContainsWildcardChar("<a>"));
    EXPECT_TRUE(ContainsWildcardChar("a|b"));
    // Square brackets are ordinary characters here, unlike *, ?, < and |.
    EXPECT_FALSE(ContainsWildcardChar("C:\\[x]\\a.b"));
}

TEST(TextHelpers, PercentOf) {
    struct Case {
        int64_t part, whole;
        int percent;
    };
    // Halves go to the even neighbour: 1/8 gives 12, 3/8 gives 38, 1/200 gives 0 and 3/200 gives
    // 2. A zero or negative whole gives 0, and a part larger than the whole stops at 100. The 2^40
    // over 2^41 case must still give 50 rather than overflow a 32-bit product.
    for (const Case c :
         {Case{3, 0, 0}, Case{3, -1, 0}, Case{1, 3, 33}, Case{2, 3, 67}, Case{1, 8, 12},
          Case{3, 8, 38}, Case{5, 4, 100}, Case{1, 200, 0}, Case{3, 200, 2}, Case{0, 5, 0},
          Case{int64_t{1} << 40, int64_t{1} << 41, 50}}) {
        EXPECT_EQ(PercentOf(c.part, c.whole), c.percent) << c.part << "/" << c.whole;
    }
}

TEST(DosTime, ClampPullsEachFieldIntoRange) {
    // With every bit set, each field is pulled to its largest valid value. The year field 127
    // (2107) becomes 2099, hour 31 becomes 23, minute 63 becomes 59 and second field 31 becomes
    // 29, which is 58 seconds.
    EXPECT_EQ(ClampDosDateTime(0xFFFFFFFFu), Dos(2099, 12, 31, 23, 59, 58));
    const uint32_t valid = Dos(2021, 6, 15, 13, 45, 58);
    EXPECT_EQ(ClampDosDateTime(valid), valid);
    // Day 31 of February is not checked against the month.
    EXPECT_EQ(ClampDosDateTime(Dos(2021, 2, 31, 0, 0, 0)), Dos(2021, 2, 31, 0, 0, 0));
    // A month or day of zero is raised to 1.
    EXPECT_EQ(ClampDosDateTime(Dos(2021, 0, 0, 0, 0, 0)), Dos(2021, 1, 1, 0, 0, 0));
    EXPECT_EQ(ClampDosDateTime(Dos(2021, 13, 5, 0, 0, 0)), Dos(2021, 12, 5, 0, 0, 0));
    // The five low bits all set give a second field of 31. It is lowered to 29 while the other
    // fields keep their values.
    EXPECT_EQ(ClampDosDateTime(valid | 0x1F), (valid & ~0x1Fu) | 29u); // 62 seconds
    // Hour 24 is lowered to 23, and every other field is left untouched.
    EXPECT_EQ(ClampDosDateTime((valid & ~(0x1Fu << 11)) | (24u << 11)),
              (valid & ~(0x1Fu << 11)) | (23u << 11));
    // Minute 60 is lowered to 59 in the same way.
    EXPECT_EQ(ClampDosDateTime((valid & ~(0x3Fu << 5)) | (60u << 5)),
              (valid & ~(0x3Fu << 5)) | (59u << 5));
    // Year 2100 is above the top of the range and becomes 2099, while the month and day stay.
    EXPECT_EQ(ClampDosDateTime(Dos(2100, 1, 1, 0, 0, 0)), Dos(2099, 1, 1, 0, 0, 0));
}

TEST(DosTime, FileTimesByPath) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "f.txt", "x");
    const uint32_t stamp = Dos(2008, 8, 8, 8, 8, 8);
    ASSERT_TRUE(FileSetDate(folder.SystemPath("f.txt"), stamp));
    EXPECT_EQ(FindFileDosTime(folder.SystemPath("f.txt")), stamp);
    // A missing file gives the invalid marker here. FileDateTimeOf instead falls back to the
    // latest DOS time, as the end of this test checks.
    EXPECT_EQ(FindFileDosTime(folder.SystemPath("missing.txt")), kInvalidDosDateTime);

    TDateTime expected = 0;
    ASSERT_TRUE(TryDosDateTimeToDateTime(stamp, expected));
    EXPECT_DOUBLE_EQ(FileDateTimeOf(folder.SystemPath("f.txt")), expected);
    ASSERT_TRUE(FileSetDate(folder.SystemPath(), stamp));
    // A folder given with a trailing backslash reads the date that was set on the folder itself.
    EXPECT_DOUBLE_EQ(FileDateTimeOf(folder.SystemPath() + "\\"), expected);

    TDateTime latest = 0;
    ASSERT_TRUE(TryDosDateTimeToDateTime(Dos(2099, 12, 31, 23, 59, 58), latest));
    EXPECT_DOUBLE_EQ(FileDateTimeOf(folder.SystemPath("missing.txt")), latest);
}

TEST(Names, OemCodePageAndShortPaths) {
    EXPECT_TRUE(FitsOemCodePage("Lib\\Package.bpl"));

    // Names that do not exist stay as written; the drive gets its backslash.
    EXPECT_EQ(ShortPathOf("Q:no such folder\\a long name.text\\"),
              "Q:\\no such folder\\a long name.text\\");
    // A path that is already rooted and does not exist comes back unchanged.
    EXPECT_EQ(ShortPathOf("Q:\\no such\\file"), "Q:\\no such\\file");
    EXPECT_EQ(ShortPathOf("Q:\\"), "Q:\\");

    ScratchFolder folder;
    test::WriteFile(folder.Path() / "a long folder name" / "a long file name.text", "x");
    const std::string path = folder.SystemPath("a long folder name\\a long file name.text");
    // On a real file, the short form is either the 8.3 alias or, where the volume keeps none, the
    // long name itself. Both are accepted, but the result must still open as the same file.
    const std::string shortPath = ShortPathOf(path);
    EXPECT_TRUE(FileExists(shortPath)) << shortPath;
    const std::string tail = shortPath.substr(shortPath.find_last_of('\\') + 1);
    EXPECT_TRUE(tail == "a long file name.text" ||
                (tail.size() <= 12 && tail.find(' ') == std::string::npos))
        << shortPath;
    // The trailing backslash of a folder path survives the conversion.
    EXPECT_EQ(ShortPathOf(folder.SystemPath() + "\\").back(), '\\');
}

} // namespace
} // namespace bk
