// The provisional and final local headers of an entry take exactly the same room.
#include "zip/local_header_slot.h"

#include "platform/memory_stream.h"
#include "zip/record_bytes.h"
#include "zip/zip_exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace bk {
namespace {

// sizeWhenOpened is the uncompressed size given to the provisional header. The final sizes replace
// it before the final header is written over it, and offset is where that header starts in the
// output.
struct TSlotCase {
    const char* name;
    uint64_t sizeWhenOpened;
    uint64_t finalUncompressed;
    uint64_t finalCompressed;
    int64_t offset;
};
std::ostream& operator<<(std::ostream& os, const TSlotCase& c) {
    return os << c.name;
}

// 2^32, the smallest size that needs more than 32 bits.
constexpr uint64_t k4G = 0x100000000ull;
// Sizes cross 2^32 in either direction between open and end. 0xF8000000 lies 134217728 below k4G
// and 0xFFFFFFF0 only 16 below, while big_file_shrank_below opens at 5 * k4G and ends at 77 bytes.
constexpr TSlotCase kSlotCases[] = {
    {"small_file", 1000, 1000, 400, 0},
    {"big_file_stays_big", 5 * k4G, 5 * k4G, 5 * k4G + 100, 0},
    {"big_file_compresses_small", 5 * k4G, 5 * k4G, 20000, 0},
    {"near_limit_grows_past_4g", 0xF8000000ull, k4G + 5, k4G + 9, 0},
    {"near_limit_stays_below", 0xF8000000ull, 0xF8000000ull, 1234, 0},
    {"near_limit_deflates_past_4g", 0xFFFFFFF0ull, 0xFFFFFFF0ull, k4G + 16, 0},
    {"big_file_shrank_below", 5 * k4G, 77, 80, 0},
    {"beyond_4g_offset_small_file", 10, 10, 12, 5 * static_cast<int64_t>(k4G)},
    {"beyond_4g_offset_near_limit", 0xF8000000ull, k4G + 1, k4G + 3, 5 * static_cast<int64_t>(k4G)},
};

class LocalHeaderSlot : public ::testing::TestWithParam<TSlotCase> {};

// Seeks past a virtual gap instead of writing it, so offsets beyond 4 GiB cost nothing.
class TSparseStream : public TMemoryStream {
public:
    explicit TSparseStream(int64_t base) : base_(base) {}
    int64_t Seek(int64_t offset, int origin) override {
        if (origin == soBeginning) {
            return TMemoryStream::Seek(offset - base_, soBeginning) + base_;
        }
        return TMemoryStream::Seek(offset, origin) + base_;
    }

private:
    int64_t base_;
};

TEST_P(LocalHeaderSlot, FinalHeaderFillsTheProvisionalRoomExactly) {
    const auto& c = GetParam();
    TSparseStream output(c.offset);
    TZipHeaderInfo header;
    header.SetFileName("big.bpl");
    header.SetUncompressedSize(c.sizeWhenOpened);
    const TLocalHeaderSlot slot = WriteProvisionalLocalHeader(header, output);
    const std::string provisional = output.Bytes();
    const std::string data = "DATA" + std::string(60, 'd'); // the repair reads 32 extra bytes
    output.Write(data.data(), static_cast<int32_t>(data.size()));

    header.SetUncompressedSize(c.finalUncompressed);
    header.SetCompressedSize(c.finalCompressed);
    header.CRC32 = 0x12345678;
    output.Seek(slot.offset, soBeginning);
    WriteFinalLocalHeader(header, output, slot);

    const std::string& bytes = output.Bytes();
    // The final header must end exactly where the provisional one ended, and the bytes after it
    // must be the data as written.
    ASSERT_EQ(output.GetPosition() - c.offset, static_cast<int64_t>(provisional.size()));
    EXPECT_EQ(bytes.substr(provisional.size()), data) << "the data after the header moved";

    // The header reads back with the final values: its extra field is whole blocks.
    TMemoryStream reader(bytes);
    TZipHeaderInfo back;
    ASSERT_TRUE(back.ReadLocalHeader(reader));
    EXPECT_EQ(back.CRC32, 0x12345678u);
    EXPECT_EQ(back.UncompressedSize(), c.finalUncompressed);
    EXPECT_EQ(back.CompressedSize(), c.finalCompressed);
    EXPECT_EQ(back.FileName(), "big.bpl");
    // The fixed part of a local header is 30 bytes, followed by the 7-byte name "big.bpl", so the
    // extra field starts at 37; its length is the 16-bit value at byte 28.
    const uint8_t* extra = reinterpret_cast<const uint8_t*>(bytes.data()) + 30 + 7;
    const uint16_t extraLength = GetU16(reinterpret_cast<const uint8_t*>(bytes.data()) + 28);
    uint32_t at = 0;
    // Each block is a 4-byte id-and-size head plus size bytes, and the walk must land exactly on
    // extraLength.
    while (at < extraLength) {
        ASSERT_LE(at + 4u, extraLength);
        at += 4u + GetU16(extra + at + 2);
    }
    EXPECT_EQ(at, extraLength);
}

INSTANTIATE_TEST_SUITE_P(Writer, LocalHeaderSlot, ::testing::ValuesIn(kSlotCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Opened at 1000 bytes and closed at k4G + 1, the final header must be refused with an exception.
// The last four bytes still reading DATA show that nothing was written over the data.
TEST(WriterLocalHeaderSlot, FileGrowingPast4GiBFromFarBelowIsRefusedNotWrittenOver) {
    TMemoryStream output;
    TZipHeaderInfo header;
    header.SetFileName("grows.bpl");
    header.SetUncompressedSize(1000);
    const TLocalHeaderSlot slot = WriteProvisionalLocalHeader(header, output);
    output.Write("DATA", 4);
    header.SetUncompressedSize(k4G + 1);
    header.SetCompressedSize(k4G + 1);
    output.Seek(slot.offset, soBeginning);
    EXPECT_THROW(WriteFinalLocalHeader(header, output, slot), EZipperException);
    EXPECT_EQ(output.Bytes().substr(output.Bytes().size() - 4), "DATA");
}

} // namespace
} // namespace bk
