// The end record: searching for it, Zip64 records and locator, accessors, comment, copying.
#include "platform/code_page.h"
#include "platform/memory_stream.h"
#include "zip/end_central.h"
#include "zip/record_bytes.h"
#include "zip/zip_header_info.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

// Builds an end record only through the setters and returns the bytes written. entries fills both
// count fields. Values this small need no Zip64 record, so the output is the 22-byte record plus
// the comment.
std::string EndRecord(uint16_t entries, uint32_t size, uint32_t offset,
                      const std::string& comment) {
    TEndCentral end;
    end.SetEntriesOnDisk(entries);
    end.SetTotalEntries(entries);
    end.SetCentralSize(size);
    end.SetCentralOffset(offset);
    end.SetArchiveCommentText(comment);
    TMemoryStream out;
    end.WriteEndRecord(out);
    return out.Bytes();
}

TEST(RecordsEnd, RecordLayoutMatchesTheAppnote) {
    const std::string bytes = EndRecord(3, 0x100, 0x2000, "ab");
    // The length 24 is passed explicitly because the expected bytes contain zeros, which would
    // otherwise end the literal early.
    EXPECT_EQ(bytes, std::string("PK\x05\x06\0\0\0\0\x03\0\x03\0\0\x01\0\0\0\x20\0\0\x02\0ab", 24));
}

// One end-record search. found is LocateEndRecord's expected result. entries and commentPosition
// are checked only when a record is found; commentPosition is where the record's comment starts,
// 22 bytes after the record.
struct LocateCase {
    const char* name;
    std::string file;
    bool found;
    uint64_t entries;
    int64_t commentPosition;
};

std::ostream& operator<<(std::ostream& os, const LocateCase& c) {
    return os << c.name;
}

std::vector<LocateCase> LocateCases() {
    const std::string plain = EndRecord(2, 10, 20, "");
    // The comment itself holds an end signature: the one nearest the end is taken.
    const std::string decoy = EndRecord(9, 1, 1, "");
    // The outer record is 22 bytes plus "xx", so the decoy starts at 24 and its comment at 24 +
    // 22. Nine entries show that the decoy was taken.
    const std::string withDecoy = EndRecord(2, 10, 20, std::string("xx") + decoy);
    // 65535 is the longest comment a 16-bit length holds. With 5 bytes in front, the comment
    // starts at 5 + 22 = 27. One byte more after it puts the record beyond the search and it is
    // not found.
    const std::string longComment = EndRecord(4, 10, 20, std::string(65535, 'c'));
    return {
        {"empty file", "", true, 0, 0},
        {"21 bytes", std::string(21, 'P'), false, 0, 0},
        {"record alone", plain, true, 2, 22},
        {"after data", std::string(1000, 'd') + plain, true, 2, 1022},
        {"comment holds a signature", withDecoy, true, 9, 24 + 22},
        {"65535-byte comment", std::string(5, 'd') + longComment, true, 4, 27},
        {"one byte more trailer", longComment + "z", false, 0, 0},
        {"text file", std::string(5000, 'T'), false, 0, 0},
    };
}

class RecordsLocate : public testing::TestWithParam<LocateCase> {};

TEST_P(RecordsLocate, FindsTheRecordNearestTheEnd) {
    const LocateCase& c = GetParam();
    TMemoryStream stream(c.file);
    TEndCentral end;
    ASSERT_EQ(end.LocateEndRecord(stream), c.found);
    if (c.found) {
        EXPECT_EQ(end.TotalEntries(), c.entries);
        EXPECT_EQ(end.CommentPosition, c.commentPosition);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordsLocate, testing::ValuesIn(LocateCases()));

TEST(RecordsEnd, Zip64RecordAndLocatorAreWrittenAndFoundAgain) {
    TEndCentral end;
    // 70000 does not fit in 16 bits, and the offset does not fit in 32. A 56-byte Zip64 record and
    // a 20-byte locator are therefore written after "data" and before the classic record.
    end.SetEntriesOnDisk(70000);
    end.SetTotalEntries(70000);
    end.SetCentralSize(0x10);
    end.SetCentralOffset(0x123456789ull);
    TMemoryStream out;
    out.Write("data", 4);
    end.WriteEndRecord(out);
    const std::string& b = out.Bytes();
    ASSERT_EQ(b.size(), 4u + 56 + 20 + 22);
    const auto* z = reinterpret_cast<const uint8_t*>(b.data()) + 4;
    EXPECT_EQ(GetU32(z), 0x06064B50u);
    // The Zip64 record's size field excludes its first 12 bytes: 56 - 12 = 44.
    EXPECT_EQ(GetU64(z + 4), 44u);
    EXPECT_EQ(GetU16(z + 12), 45);
    EXPECT_EQ(GetU16(z + 14), 45);
    EXPECT_EQ(GetU32(z + 16), 0u);
    EXPECT_EQ(GetU32(z + 20), 0u);
    EXPECT_EQ(GetU64(z + 24), 70000u);
    EXPECT_EQ(GetU64(z + 32), 70000u);
    EXPECT_EQ(GetU64(z + 40), 0x10u);
    EXPECT_EQ(GetU64(z + 48), 0x123456789ull);
    const uint8_t* l = z + 56;
    EXPECT_EQ(GetU32(l), 0x07064B50u);
    EXPECT_EQ(GetU32(l + 4), 0u);
    // The locator points at the Zip64 record, which starts right after the 4 bytes of "data".
    EXPECT_EQ(GetU64(l + 8), 4u);
    EXPECT_EQ(GetU32(l + 16), 1u);
    const uint8_t* r = l + 20;
    // Fields too large for the classic record hold all-ones escapes. The size 0x10 fits, so it is
    // written as it is.
    EXPECT_EQ(GetU16(r + 8), 0xFFFF);
    EXPECT_EQ(GetU16(r + 10), 0xFFFF);
    EXPECT_EQ(GetU32(r + 12), 0x10u);
    EXPECT_EQ(GetU32(r + 16), 0xFFFFFFFFu);

    TEndCentral read;
    // Reading it back takes the Zip64 values in place of the escaped classic ones and keeps the
    // locator.
    ASSERT_TRUE(read.LocateEndRecord(out));
    EXPECT_EQ(read.TotalEntries(), 70000u);
    EXPECT_EQ(read.EntriesOnDisk(), 70000u);
    EXPECT_EQ(read.CentralSize(), 0x10u);
    EXPECT_EQ(read.CentralOffset(), 0x123456789ull);
    ASSERT_TRUE(read.Zip64Locator.has_value());
    EXPECT_EQ(read.Zip64Locator->endRecordOffset, 4u);
}

TEST(RecordsEnd, Zip64RecordIsDroppedOnceNoValueNeedsIt) {
    TEndCentral end;
    end.SetCentralOffset(0x123456789ull);
    // The second offset fits in 32 bits, so the Zip64 record needed by the first is dropped and
    // only 22 bytes are written.
    end.SetCentralOffset(0x1000);
    TMemoryStream out;
    end.WriteEndRecord(out);
    EXPECT_EQ(out.Bytes().size(), 22u);
    EXPECT_FALSE(end.Zip64End.has_value());
}

TEST(RecordsEnd, ALocatorPointingNowhereLeavesTheClassicValues) {
    TEndCentral end;
    end.SetTotalEntries(70000); // escaped
    TMemoryStream out;
    end.WriteEndRecord(out);
    std::string bytes = out.Bytes();
    // The locator follows the 56-byte Zip64 record, and its offset field is 8 bytes in. Pointing
    // that field past the end leaves only the escaped classic count, 0xFFFF.
    PutU64(reinterpret_cast<uint8_t*>(bytes.data()) + 56 + 8, 0xFFFFFFFFFFull); // locator offset
    TMemoryStream damaged(bytes);
    TEndCentral read;
    ASSERT_TRUE(read.LocateEndRecord(damaged));
    EXPECT_FALSE(read.Zip64End.has_value());
    EXPECT_EQ(read.TotalEntries(), 0xFFFFu);
}

TEST(RecordsEnd, ResetAssignAndComment) {
    TEndCentral end;
    end.SetTotalEntries(5);
    end.SetArchiveCommentText("hello");
    end.CommentPosition = 77;
    end.CommentChanged = true;
    // CommentLength follows the text that was set.
    EXPECT_EQ(end.CommentLength, 5);

    TEndCentral copy;
    copy.Assign(&end);
    EXPECT_EQ(copy.TotalEntries(), 5u);
    EXPECT_EQ(copy.ArchiveCommentText(), "hello");
    EXPECT_EQ(copy.CommentLength, 5);
    // Assign copies the comment's position along with its text and length.
    EXPECT_EQ(copy.CommentPosition, 77);

    end.ResetEndRecord();
    EXPECT_EQ(end.TotalEntries(), 0u);
    EXPECT_EQ(end.CommentLength, 0);
    EXPECT_FALSE(end.HasArchiveComment());
    EXPECT_FALSE(end.CommentChanged);
    EXPECT_EQ(end.CommentPosition, 0);

    TZipHeaderInfo entry;
    // Assign accepts only another end record and refuses a header with EConvertError.
    EXPECT_THROW(copy.Assign(&entry), EConvertError);
}

TEST(RecordsEnd, FlexibleNamesKeepUnconvertibleCharactersInAnsi) {
    // "€" in ANSI 1252 (and in UTF-8 on POSIX): whether the OEM code page holds it decides.
    const std::string name = AnsiToOem("\x80") == "\x80" ? "\xE2\x82\xAC.txt" : "\x80.txt";
    // oemHoldsIt is true when converting the name to OEM and back returns it unchanged. That
    // decides which branch the writer must take.
    const bool oemHoldsIt = OemToAnsi(AnsiToOem(name)) == name;
    TZipHeaderInfo e;
    e.NameCodePage = oemFlexible;
    e.SetFileName(name);
    TMemoryStream out;
    e.WriteCentralHeader(out, nullptr);
    if (oemHoldsIt) {
        // The name round-trips, so it is written in OEM and the host byte of VersionMadeBy stays
        // 0.
        EXPECT_EQ(e.VersionMadeBy, 0x002D);
        EXPECT_EQ(out.Bytes().substr(46), AnsiToOem(name));
    } else {
        // The OEM round trip would change the name, so the name is written unconverted and a
        // nonzero host byte marks it.
        EXPECT_EQ(e.VersionMadeBy, 0x0B2D);
        EXPECT_EQ(out.Bytes().substr(46), name);
        // Read back: a host byte other than 0 means no conversion.
        out.SetPosition(0);
        TZipHeaderInfo r;
        r.NameCodePage = oemFlexible;
        TStream* s = &out;
        ASSERT_TRUE(r.ReadCentralHeader(s));
        EXPECT_EQ(r.FileName(), name);
    }
}

} // namespace
} // namespace bk
