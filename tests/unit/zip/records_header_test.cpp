// Local and central headers: byte layout, round trips, Zip64, extra blocks, names and dates.
#include "platform/code_page.h"
#include "platform/memory_stream.h"
#include "zip/record_bytes.h"
#include "zip/zip_header_info.h"

#include <gtest/gtest.h>

#include <vector>

namespace bk {
namespace {

// Turns bytes into upper-case hex, two digits per byte, high nibble first; "PK" gives "504B". A
// layout mismatch then shows as readable text.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A small entry "sub\a.txt" with distinct values in every field.
void FillSample(TZipHeaderInfo& e) {
    e.Flags = 0x0002;
    e.CompressionMethod = 8;
    e.FileDateTime = 0x5A2B6C3D;
    e.CRC32 = 0x11223344;
    e.SetCompressedSize(0x0102);
    e.SetUncompressedSize(0x0304);
    // The directory is given without a separator, yet the stored name is "sub/a.txt", 9 bytes,
    // which the layout and offset tests below rely on.
    e.SetDirectory("sub");
    e.SetFileName("a.txt");
    e.InternalAttributes = 1;
    e.ExternalAttributes = 0x21;
}

TEST(RecordsHeader, LocalHeaderLayoutMatchesTheAppnote) {
    TZipHeaderInfo e;
    FillSample(e);
    TMemoryStream out;
    // Writing 4 bytes first shows that the header records the position it was written at, not 0.
    out.Write("XXXX", 4);
    e.WriteLocalHeader(out);
    EXPECT_EQ(e.LocalHeaderOffset(), 4u);
    EXPECT_EQ(Hex(out.Bytes().substr(4)), "504B0304"
                                          "1400"     // version needed 20
                                          "0200"     // flags
                                          "0800"     // method
                                          "3D6C2B5A" // time, date
                                          "44332211" // CRC
                                          "02010000" // compressed
                                          "04030000" // uncompressed
                                          "0900"     // name length
                                          "0000" +   // extra length
                                              Hex("sub/a.txt"));
}

TEST(RecordsHeader, CentralHeaderLayoutMatchesTheAppnote) {
    TZipHeaderInfo e;
    FillSample(e);
    e.SetLocalHeaderOffset(0x1234);
    e.SetFileComment("hi");
    TMemoryStream out;
    // Passing no source stream means there are no foreign extra blocks to carry over.
    e.WriteCentralHeader(out, nullptr);
    EXPECT_EQ(Hex(out.Bytes()), "504B0102"
                                "2D00"       // made by 45, host 0
                                "1400"       // needed 20
                                "0200"       // flags
                                "0800"       // method
                                "3D6C2B5A"   // time, date
                                "44332211"   // CRC
                                "02010000"   // compressed
                                "04030000"   // uncompressed
                                "0900"       // name length
                                "0000"       // extra length
                                "0200"       // comment length
                                "0000"       // disk
                                "0100"       // internal
                                "21000000"   // external
                                "34120000" + // offset
                                    Hex("sub/a.txt") +
                                    Hex("hi"));
}

TEST(RecordsHeader, CentralHeaderRoundTripsEveryField) {
    TZipHeaderInfo e;
    FillSample(e);
    e.SetLocalHeaderOffset(777);
    e.SetFileComment("comment");
    // Set after FillSample, so the read-back checks a VersionMadeBy that the writer did not
    // compute itself.
    e.VersionMadeBy = 0x0314;
    TMemoryStream out;
    out.Write("pad", 3);
    e.WriteCentralHeader(out, nullptr);
    // The 3 bytes before and 8 after make the read start at position 3 and stop before bytes that
    // are not its own.
    out.Write("trailing", 8);

    out.SetPosition(3);
    TZipHeaderInfo r;
    TStream* s = &out;
    ASSERT_TRUE(r.ReadCentralHeader(s));
    // 46 fixed bytes plus the 9-byte name. The 7-byte comment that follows is not consumed.
    EXPECT_EQ(out.GetPosition(), 3 + 46 + 9); // left at the extra field
    EXPECT_EQ(r.VersionMadeBy, 0x0314);
    EXPECT_EQ(r.Flags, 0x0002);
    EXPECT_EQ(r.CompressionMethod, 8);
    EXPECT_EQ(r.FileDateTime, 0x5A2B6C3Du);
    EXPECT_EQ(r.CRC32, 0x11223344u);
    EXPECT_EQ(r.CompressedSize(), 0x0102u);
    EXPECT_EQ(r.UncompressedSize(), 0x0304u);
    EXPECT_EQ(r.LocalHeaderOffset(), 777u);
    // In memory the directory uses a backslash and keeps its trailing separator.
    EXPECT_EQ(r.Directory(), "sub\\");
    EXPECT_EQ(r.FileName(), "a.txt");
    EXPECT_EQ(r.FileNameLength, 9);
    EXPECT_EQ(r.FileCommentLength, 7);
    EXPECT_FALSE(r.HasFileComment()); // comments are read on demand
    EXPECT_EQ(r.InternalAttributes, 1);
    EXPECT_EQ(r.ExternalAttributes, 0x21u);
    // CentralHeaderOffset records where the header began, after the 3 padding bytes.
    EXPECT_EQ(r.CentralHeaderOffset, 3);
}

// One set of 64-bit values. centralPayload and localPayload are the Zip64 block sizes that
// Zip64SizeNeeded should report for the central and local headers, without the 4-byte block head.
struct Zip64Case {
    const char* name;
    uint64_t compressed, uncompressed, offset;
    uint32_t disk;
    uint16_t centralPayload;
    uint16_t localPayload;
};

std::ostream& operator<<(std::ostream& os, const Zip64Case& c) {
    return os << c.name;
}

class RecordsZip64 : public testing::TestWithParam<Zip64Case> {};

TEST_P(RecordsZip64, ValuesTravelThroughTheBlockAndBack) {
    const Zip64Case& c = GetParam();
    TZipHeaderInfo e;
    FillSample(e);
    e.SetCompressedSize(c.compressed);
    e.SetUncompressedSize(c.uncompressed);
    e.SetLocalHeaderOffset(c.offset);
    e.SetDiskNumberStart(c.disk);
    EXPECT_EQ(e.Zip64SizeNeeded(true), c.centralPayload);
    EXPECT_EQ(e.Zip64SizeNeeded(false), c.localPayload);

    TMemoryStream central;
    e.WriteCentralHeader(central, nullptr);
    // The version needed rises to 45 only when the central header carries a block.
    EXPECT_EQ(e.VersionNeeded, c.centralPayload > 0 ? 45 : 20);
    // Offset 30 is the central extra length: the payload plus the block's 4-byte head, or 0 when
    // there is no block.
    EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(central.Bytes().data()) + 30),
              c.centralPayload > 0 ? c.centralPayload + 4 : 0);

    central.SetPosition(0);
    TZipHeaderInfo r;
    TStream* s = &central;
    ASSERT_TRUE(r.ReadCentralHeader(s));
    EXPECT_EQ(r.CompressedSize(), c.compressed);
    EXPECT_EQ(r.UncompressedSize(), c.uncompressed);
    EXPECT_EQ(r.LocalHeaderOffset(), c.offset);
    EXPECT_EQ(r.DiskNumberStart(), c.disk);
    // Zip64BlockLength counts the 4-byte head as well as the payload.
    EXPECT_EQ(r.Zip64BlockLength, c.centralPayload > 0 ? c.centralPayload + 4 : 0);

    // The local header: a Zip64 block there always holds both sizes and both size fields
    // point into it; the directory repair reads the sizes back from it.
    TMemoryStream local;
    e.WriteLocalHeader(local);
    EXPECT_EQ(e.VersionNeeded, c.localPayload > 0 ? 45 : 20);
    const auto* b = reinterpret_cast<const uint8_t*>(local.Bytes().data());
    const bool escaped = c.localPayload > 0;
    // Offsets 18 and 22 are the local size fields and 28 the extra length. Both sizes are escaped
    // together whenever a local block is needed.
    EXPECT_EQ(GetU32(b + 18), escaped ? 0xFFFFFFFFu : c.compressed);
    EXPECT_EQ(GetU32(b + 22), escaped ? 0xFFFFFFFFu : c.uncompressed);
    EXPECT_EQ(GetU16(b + 28), escaped ? c.localPayload + 4 : 0);
    if (escaped) {
        // The block sits after 30 fixed bytes and the 9-byte name. After its 4-byte head, the
        // uncompressed size comes first, then the compressed.
        EXPECT_EQ(GetU64(b + 30 + 9 + 4), c.uncompressed);
        EXPECT_EQ(GetU64(b + 30 + 9 + 12), c.compressed);
    }
    local.SetPosition(0);
    TZipHeaderInfo l;
    ASSERT_TRUE(l.ReadLocalHeader(local));
    EXPECT_EQ(l.CompressedSize(), c.compressed);
    EXPECT_EQ(l.UncompressedSize(), c.uncompressed);
}

// Only an all-ones 32-bit or 16-bit value needs the block, so 0xFFFFFFFE and 0xFFFE are written
// plainly. The central payload is 8 for each value that needs it and 4 for the disk, up to 8 + 8 +
// 8 + 4 = 28. The local block holds only the two sizes, 16 bytes, and the offset and disk never
// put anything in it.
constexpr Zip64Case kZip64Cases[] = {
    {"none", 100, 200, 300, 0, 0, 0},
    {"largest plain values", 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFE, 0, 0},
    {"uncompressed only", 1000, 0x100000000ull, 5, 0, 8, 16},
    // Incompressible data just under 4 GiB: deflate's output passes the limit, the file not.
    {"compressed only", 0x100000010ull, 0xFFFFFFF0ull, 5, 0, 8, 16},
    {"both sizes", 0x1FFFFFFFFull, 0x2FFFFFFFFull, 5, 0, 16, 16},
    {"offset only", 10, 20, 0x500000000ull, 0, 8, 0},
    {"disk only", 10, 20, 30, 0x12345, 4, 0},
    {"offset and compressed", 0x100000010ull, 0xFFFFFFF0ull, 0x500000000ull, 0, 16, 16},
    {"everything", 0xFFFFFFFFull, 0xFFFFFFFFFFull, 0xFFFFFFFFFFFull, 0xFFFF, 28, 16},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecordsZip64, testing::ValuesIn(kZip64Cases));

TEST(RecordsHeader, LocalHeaderWithA64BitSizeHasBothSizesEscaped) {
    TZipHeaderInfo e;
    FillSample(e);
    e.SetCompressedSize(1000);
    e.SetUncompressedSize(0x123456789ull);
    TMemoryStream out;
    e.WriteLocalHeader(out);
    EXPECT_EQ(e.VersionNeeded, 45);
    const auto* b = reinterpret_cast<const uint8_t*>(out.Bytes().data());
    EXPECT_EQ(GetU32(b + 18), 0xFFFFFFFFu);
    EXPECT_EQ(GetU32(b + 22), 0xFFFFFFFFu);
    EXPECT_EQ(GetU16(b + 28), 20); // the block: 4-byte head + 16
    EXPECT_EQ(out.Bytes().size(), 30u + 9 + 20);
    // The block starts at 39 (30 + 9): tag 1, length 16, then the values.
    EXPECT_EQ(GetU16(b + 39), 1);
    EXPECT_EQ(GetU16(b + 41), 16);
    EXPECT_EQ(GetU64(b + 43), 0x123456789ull);
    EXPECT_EQ(GetU64(b + 51), 1000u); // the 32-bit field widened

    // The directory repair reads it back with both sizes from the block.
    out.SetPosition(0);
    TZipHeaderInfo r;
    ASSERT_TRUE(r.ReadLocalHeader(out));
    // The read stops after the name and leaves the extra field to the stream's next reader, as in
    // the central case.
    EXPECT_EQ(out.GetPosition(), 39);
    EXPECT_EQ(r.UncompressedSize(), 0x123456789ull);
    EXPECT_EQ(r.CompressedSize(), 1000u);
    // A header read on its own takes the position it was read from, here 0, as its local header
    // offset.
    EXPECT_EQ(r.LocalHeaderOffset(), 0u);
    EXPECT_EQ(r.FullName(), "sub\\a.txt");
}

// Local Zip64 blocks as other writers, and earlier versions of this one, laid them out.
TEST(RecordsHeader, LocalZip64BlocksOfEveryLayoutAreRead) {
    struct Case {
        const char* name;
        // compressedField and uncompressedField are the raw 32-bit values in the header. values is
        // the block's payload in order, and the last two fields are the sizes expected after
        // reading.
        uint32_t compressedField, uncompressedField;
        std::vector<uint64_t> values; // the Zip64 block's payload
        bool foreignBlockFirst;
        uint64_t compressed, uncompressed;
    };
    // kBig lies just above 4 GiB. The value 0xFFFFFFF0 used beside it lies just below and fits a
    // plain field.
    constexpr uint64_t kBig = 0x100000010ull;
    constexpr uint64_t kFar = 0x500000000ull; // a local header offset beyond 4 GiB
    const Case cases[] = {
        {"both sizes, both escaped",
         kEscape32,
         kEscape32,
         {0xFFFFFFF0ull, kBig},
         false,
         kBig,
         0xFFFFFFF0ull},
        {"compressed alone", kEscape32, 0xFFFFFFF0u, {kBig}, false, kBig, 0xFFFFFFF0ull},
        {"compressed alone, then the offset",
         kEscape32,
         0xFFFFFFF0u,
         {kBig, kFar},
         false,
         kBig,
         0xFFFFFFF0ull},
        {"both sizes, uncompressed left plain",
         kEscape32,
         0xFFFFFFF0u,
         {0xFFFFFFF0ull, kBig},
         false,
         kBig,
         0xFFFFFFF0ull},
        {"uncompressed alone", 1000, kEscape32, {kBig}, false, 1000, kBig},
        {"offset alone, nothing escaped", 7, 9, {kFar}, false, 7, 9},
        {"after a foreign block",
         kEscape32,
         kEscape32,
         {0xFFFFFFF0ull, kBig},
         true,
         kBig,
         0xFFFFFFF0ull},
    };
    for (const Case& c : cases) {
        std::string block;
        // The block is assembled by hand: tag, payload length of 8 bytes per value, then the
        // values.
        AppendU16(block, kZip64Tag);
        AppendU16(block, static_cast<uint16_t>(8 * c.values.size()));
        for (uint64_t v : c.values) {
            AppendU64(block, v);
        }
        const std::string extra =
            (c.foreignBlockFirst ? std::string("\x55\x54\x05\x00\x01\x02\x03\x04\x05", 9) : "") +
            block;
        std::string header;
        // A local header built field by field: signature, version 45, flags 0, method 8, a zero
        // date, a CRC, the two size fields, name length 5 and the extra length.
        AppendU32(header, 0x04034B50);
        AppendU16(header, 45);
        AppendU16(header, 0);
        AppendU16(header, 8);
        AppendU32(header, 0);
        AppendU32(header, 0xCAFE);
        AppendU32(header, c.compressedField);
        AppendU32(header, c.uncompressedField);
        AppendU16(header, 5);
        AppendU16(header, static_cast<uint16_t>(extra.size()));
        TMemoryStream stream(header + "a.bin" + extra + "DATA");
        TZipHeaderInfo r;
        ASSERT_TRUE(r.ReadLocalHeader(stream)) << c.name;
        // 30 fixed bytes plus the 5-byte name "a.bin" come to 35, whatever the extra field holds.
        EXPECT_EQ(stream.GetPosition(), 35) << c.name; // left at the extra field
        EXPECT_EQ(r.CompressedSize(), c.compressed) << c.name;
        EXPECT_EQ(r.UncompressedSize(), c.uncompressed) << c.name;
    }
}

TEST(RecordsHeader, ForeignExtraBlocksAreCarriedAndTheOldZip64BlockReplaced) {
    // A source central header with a foreign block, a Zip64 block, and another foreign block.
    TZipHeaderInfo e;
    FillSample(e);
    e.SetUncompressedSize(0x100000000ull);
    TMemoryStream source;
    e.WriteCentralHeader(source, nullptr);
    std::string bytes = source.Bytes();
    const std::string foreign1("\x55\x54\x05\x00\x01\x02\x03\x04\x05", 9);
    const std::string foreign2("\x75\x78\x00\x00", 4);
    // Nothing but the Zip64 block was written after the name, so everything past 46 + 9 is that
    // block.
    const std::string zip64 = bytes.substr(46 + 9);
    bytes = bytes.substr(0, 46 + 9) + foreign1 + zip64 + foreign2;
    // The extra length is patched to cover all three blocks; otherwise the reader would see only
    // the first.
    PutU16(reinterpret_cast<uint8_t*>(bytes.data()) + 30,
           static_cast<uint16_t>(foreign1.size() + zip64.size() + foreign2.size()));
    TMemoryStream archive(bytes);

    TZipHeaderInfo r;
    TStream* s = &archive;
    ASSERT_TRUE(r.ReadCentralHeader(s));
    // SourceExtraOffset marks where the extra field begins in the source stream, right after the
    // 46 fixed bytes and the 9-byte name.
    EXPECT_EQ(r.SourceExtraOffset, 46 + 9);
    // 12 is the 4-byte head plus the one escaped value, the 8-byte uncompressed size.
    EXPECT_EQ(r.Zip64BlockLength, 12);
    EXPECT_EQ(r.UncompressedSize(), 0x100000000ull);

    TMemoryStream out;
    // With the source stream given, the foreign blocks are copied from it. They keep their order,
    // the old Zip64 block is dropped, and a fresh one is appended last.
    r.WriteCentralHeader(out, &archive);
    EXPECT_EQ(out.Bytes().substr(46 + 9), foreign1 + foreign2 + zip64);
    EXPECT_EQ(r.CentralExtraLength, foreign1.size() + foreign2.size() + zip64.size());

    // Once the value fits 32 bits again, no Zip64 block is written and the foreign ones stay.
    r.SetUncompressedSize(10);
    TMemoryStream small;
    r.WriteCentralHeader(small, &archive);
    // Once no value is escaped, only the two foreign blocks remain. The version needed drops back
    // to 20 and no Zip64 data is held.
    EXPECT_EQ(small.Bytes().substr(46 + 9), foreign1 + foreign2);
    EXPECT_EQ(r.VersionNeeded, 20);
    EXPECT_EQ(r.Zip64Info(), nullptr);
}

TEST(RecordsHeader, DamagedExtraFieldsNeverReadPastTheirData) {
    TZipHeaderInfo e;
    FillSample(e);
    e.SetUncompressedSize(0x100000000ull);
    TMemoryStream good;
    e.WriteCentralHeader(good, nullptr);

    struct Case {
        const char* name;
        std::string extra; // replaces the extra field
        bool readable;
    };
    const Case cases[] = {
        // Escaped size with no Zip64 block: the size is unknown, the header unreadable.
        {"no block", std::string(), false},
        {"foreign block only", std::string("\x99\x99\x00\x00", 4), false},
        // The block claims 8 bytes but the extra field ends after 4 of them.
        {"cut block", std::string("\x01\x00\x08\x00\x01\x02\x03\x04", 8), false},
        // A foreign block whose length runs past the field hides everything after it.
        {"overlong foreign", std::string("\x99\x99\xFF\xFF\x01\x00", 6), false},
        {"block present", good.Bytes().substr(46 + 9), true},
    };
    for (const Case& c : cases) {
        // Each case keeps the fixed part and the name and puts its own bytes in place of the extra
        // field.
        std::string bytes = good.Bytes().substr(0, 46 + 9) + c.extra;
        // The extra length is set to match the replacement, so the reader sees exactly the case's
        // bytes.
        PutU16(reinterpret_cast<uint8_t*>(bytes.data()) + 30,
               static_cast<uint16_t>(c.extra.size()));
        TMemoryStream archive(bytes);
        TZipHeaderInfo r;
        TStream* s = &archive;
        EXPECT_EQ(r.ReadCentralHeader(s), c.readable) << c.name;
        if (!c.readable) {
            // A refused header leaves the stream at 0, where the read began.
            EXPECT_EQ(archive.GetPosition(), 0) << c.name;
        }
    }
}

TEST(RecordsHeader, ShortOrForeignHeadersAreRefusedWithTheStreamRestored) {
    TZipHeaderInfo e;
    FillSample(e);
    TMemoryStream full;
    e.WriteCentralHeader(full, nullptr);
    // 0 and 1 cannot hold the signature, 45 is one byte short of the fixed part, 46 has no name,
    // and 54 is one byte short of the 9-byte name.
    for (size_t length : {0, 1, 45, 46, 54}) {
        TMemoryStream cut(full.Bytes().substr(0, length));
        TZipHeaderInfo r;
        TStream* s = &cut;
        EXPECT_FALSE(r.ReadCentralHeader(s)) << length;
        EXPECT_EQ(cut.GetPosition(), 0) << length;
    }
    TMemoryStream local(full.Bytes());
    TZipHeaderInfo r;
    // A central header is not a local one: its signature differs, so the read fails and the
    // position goes back to 0.
    EXPECT_FALSE(r.ReadLocalHeader(local));
    EXPECT_EQ(local.GetPosition(), 0);
}

TEST(RecordsHeader, DatesAreClampedAndValidDatesKeptBitForBit) {
    // 23:61:62 on month 0, day 0 of 1980.
    const uint32_t invalid = (0u << 16) | (23u << 11) | (61u << 5) | 31u;
    // The clamp gives month 1, day 1, 23:59 and 29 × 2 = 58 seconds, while the hour 23 is kept.
    const uint32_t clamped = (1u << 21) | (1u << 16) | (23u << 11) | (59u << 5) | 29u;
    const uint32_t valid = 0x5A2B6C3D;
    for (const auto& [stored, expected] : {std::pair{invalid, clamped}, std::pair{valid, valid}}) {
        TZipHeaderInfo e;
        FillSample(e);
        e.FileDateTime = stored;
        TMemoryStream out;
        e.WriteCentralHeader(out, nullptr);
        // The central header has no extra field or comment, so the local header written next
        // starts at 46 + 9, where it is read back.
        e.WriteLocalHeader(out);
        out.SetPosition(0);
        TZipHeaderInfo central, local;
        TStream* s = &out;
        ASSERT_TRUE(central.ReadCentralHeader(s));
        out.SetPosition(46 + 9);
        ASSERT_TRUE(local.ReadLocalHeader(out));
        EXPECT_EQ(central.FileDateTime, expected);
        EXPECT_EQ(local.FileDateTime, expected);
    }
}

// Writes a central header for "x", then swaps in storedName and patches made-by (offset 4), flags
// (offset 8) and the name length (offset 28).
std::string CentralWithName(const std::string& storedName, uint16_t madeBy, uint16_t flags) {
    TZipHeaderInfo e;
    e.SetFileName("x");
    TMemoryStream out;
    e.WriteCentralHeader(out, nullptr);
    std::string bytes = out.Bytes().substr(0, 46) + storedName;
    auto* b = reinterpret_cast<uint8_t*>(bytes.data());
    PutU16(b + 4, madeBy);
    PutU16(b + 8, flags);
    PutU16(b + 28, static_cast<uint16_t>(storedName.size()));
    return bytes;
}

struct NameCase {
    const char* name;
    std::string stored;
    uint16_t madeBy;
    uint16_t flags;
    TOEMConvert codePage;
    std::string directory;
    std::string fileName;
};

std::ostream& operator<<(std::ostream& os, const NameCase& c) {
    return os << c.name;
}

class RecordsNames : public testing::TestWithParam<NameCase> {};

TEST_P(RecordsNames, StoredNamesReadAsTheRulesSay) {
    const NameCase& c = GetParam();
    TMemoryStream archive(CentralWithName(c.stored, c.madeBy, c.flags));
    TZipHeaderInfo r;
    r.NameCodePage = c.codePage;
    TStream* s = &archive;
    ASSERT_TRUE(r.ReadCentralHeader(s));
    // A UTF-8 name comes into memory in the ANSI code page.
    const std::string fileName =
        (c.flags & kFlagUtf8Name) != 0 ? Utf8ToAnsi(c.fileName) : c.fileName;
    EXPECT_EQ(r.Directory(), c.directory);
    EXPECT_EQ(r.FileName(), fileName);
    // FileNameLength counts the directory and the name as they are held in memory.
    EXPECT_EQ(r.FileNameLength, c.directory.size() + fileName.size());
}

// A nonzero host byte, the UTF-8 flag, oemNever, and a flexible name from a host that marks it as
// not OEM all leave the stored bytes unconverted. A drive colon separates the directory from the
// name just as a slash does.
const NameCase kNameCases[] = {
    {"two levels", "a/b/c.bpl", 0x0014, 0, oemAlways, "a\\b\\", "c.bpl"},
    {"unix host, no conversion", "dir/f\x82.txt", 0x0314, 0, oemAlways, "dir\\", "f\x82.txt"},
    {"folder entry", "dir/", 0x0014, 0, oemAlways, "dir\\", ""},
    {"utf-8 flag", "\xC3\xA9t\xC3\xA9.txt", 0x0314, 0x0800, oemAlways, "", "\xC3\xA9t\xC3\xA9.txt"},
    {"oemNever keeps bytes", "p\xC3\xA9.txt", 0x0014, 0, oemNever, "", "p\xC3\xA9.txt"},
    {"flexible ANSI host", "p.txt", 0x0B14, 0, oemFlexible, "", "p.txt"},
    {"drive colon splits", "c:x.txt", 0x0014, 0, oemAlways, "c:", "x.txt"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecordsNames, testing::ValuesIn(kNameCases));

TEST(RecordsHeader, WrittenNamesUseSlashesAndKeepTheLength) {
    TZipHeaderInfo e;
    e.NameCodePage = oemAlways;
    e.SetDirectory("one\\two\\");
    e.SetFileName("pkg.bpl");
    TMemoryStream out;
    e.WriteCentralHeader(out, nullptr);
    // Backslashes become slashes, and the 15 bytes match the in-memory length.
    EXPECT_EQ(out.Bytes().substr(46), "one/two/pkg.bpl");
    // A name written with oemAlways does not set the UTF-8 flag.
    EXPECT_EQ(e.Flags & kFlagUtf8Name, 0);
}

TEST(RecordsHeader, CopyingKeepsEveryCopiedFieldAndRefusesOtherClasses) {
    TZipHeaderInfo e;
    FillSample(e);
    e.SetUncompressedSize(0x300000000ull);
    e.SetLocalHeaderOffset(0x400000000ull);
    e.SetDiskNumberStart(3);
    e.SetFileComment("note");
    e.CentralHeaderOffset = 99;
    e.ToExtract = true;
    e.EntryStatus = 2;
    e.Marked = true;
    e.SourceExtraLength = 12;

    TZipHeaderInfo copy;
    copy.Assign(&e);
    TZipHeaderInfo copy2;
    // Assign and AssignTo are both checked, and every check below runs on each copy.
    e.AssignTo(&copy2);
    for (const TZipHeaderInfo* c : {&copy, &copy2}) {
        EXPECT_EQ(c->FullName(), "sub\\a.txt");
        EXPECT_EQ(c->UncompressedSize(), 0x300000000ull);
        EXPECT_EQ(c->CompressedSize(), 0x102u);
        EXPECT_EQ(c->LocalHeaderOffset(), 0x400000000ull);
        EXPECT_EQ(c->DiskNumberStart(), 3u);
        EXPECT_EQ(c->FileComment(), "note");
        EXPECT_EQ(c->FileCommentLength, 4);
        EXPECT_EQ(c->CRC32, 0x11223344u);
        EXPECT_EQ(c->CentralHeaderOffset, 99);
        EXPECT_TRUE(c->ToExtract);
        EXPECT_EQ(c->EntryStatus, 2);
        EXPECT_TRUE(c->Marked);
        EXPECT_EQ(c->SourceExtraLength, 0); // not copied
    }
    TPersistent other;
    EXPECT_THROW(copy.Assign(&other), EConvertError);
    // Repeated inside a try so that the message text can be checked as well as the exception type.
    try {
        copy.Assign(&other);
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "Cannot assign a TPersistent to a TZipHeaderInfo");
    }
}

} // namespace
} // namespace bk
