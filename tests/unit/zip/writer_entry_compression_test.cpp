// Entry compression against memory streams: the data written, CRC-32, sizes, flags, failures.
#include "zip/entry_compression.h"

#include "platform/memory_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace bk {
namespace {

// Records each block the compressor reports reading and counts the blocks it writes. A short write
// throws, so tests can expect Exception from either path.
struct TRecordingHost : TEntryCompressionHost {
    std::vector<uint32_t> reads;
    std::vector<uint64_t> runningTotals;
    int writes = 0;
    void SourceBlockRead(uint32_t count, uint64_t fileBytesRead) override {
        reads.push_back(count);
        runningTotals.push_back(fileBytesRead);
    }
    void ArchiveBlockWritten() override { ++writes; }
    [[noreturn]] void ArchiveWriteFellShort() override {
        throw Exception("Not enough room to write archive");
    }
};

// Accepts the first `capacity` bytes, then takes nothing more: a full disk.
class TFullDiskStream : public TMemoryStream {
public:
    explicit TFullDiskStream(int64_t capacity) : capacity_(capacity) {}
    // Clamps each write to the room left. For example, with capacity 70000, size 65536 and count
    // 8192, room is 4464 and only 4464 bytes go in. Once the stream is full, every write returns
    // 0.
    int32_t Write(const void* buffer, int32_t count) override {
        const int64_t room = capacity_ - GetSize();
        const auto n = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(room, count)));
        return TMemoryStream::Write(buffer, n);
    }

private:
    int64_t capacity_;
};

// Seeded, so each run yields the same bytes, which deflate cannot shrink.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (auto& c : bytes) {
        c = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

// Repeats one line of text and truncates it to the exact size, giving highly compressible data of
// any length.
std::string TextBytes(size_t size) {
    std::string bytes;
    while (bytes.size() < size) {
        bytes += "procedure Register; begin RegisterComponents('Bokarin', [TZipper]); end;\r\n";
    }
    bytes.resize(size);
    return bytes;
}

// A negative window-bits value makes zlib expect raw deflate, with no zlib header or trailer. The
// extra byte in the buffer lets output longer than expected show up as a mismatch in the caller's
// comparison.
std::string RawInflate(const std::string& compressed, size_t expectedSize) {
    std::string out(expectedSize + 1, '\0');
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    // Any bytes left unread mean the compressor wrote something after the end of the deflate
    // stream.
    EXPECT_EQ(stream.avail_in, 0u) << "trailing bytes after the deflate stream";
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

// Standard zlib CRC-32, started from 0, to compare with the value the compressor reports.
uint32_t Crc(const std::string& bytes) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

struct TRoundTripCase {
    const char* name;
    size_t size;
    bool random;
    bool store;
    int level;
};
std::ostream& operator<<(std::ostream& os, const TRoundTripCase& c) {
    return os << c.name;
}

// Sizes sit around the block sizes the compressor reads in: 65535 bytes when deflating and 32768
// when storing. Both empty and one-byte sources are included.
constexpr TRoundTripCase kRoundTrips[] = {
    {"empty_deflated", 0, false, false, 6},
    {"empty_stored", 0, false, true, 0},
    {"one_byte_level1", 1, false, false, 1},
    {"exact_block_level6", 65535, false, false, 6},
    {"block_plus_one_level9", 65536, false, false, 9},
    {"text_several_blocks_level6", 300001, false, false, 6},
    {"random_several_blocks_level6", 200000, true, false, 6},
    {"random_stored", 100000, true, true, 6},
    {"text_exact_store_block", 32768, false, true, 0},
};

class EntryRoundTrip : public ::testing::TestWithParam<TRoundTripCase> {};

TEST_P(EntryRoundTrip, WrittenDataDecodesToTheSourceAndHeaderValuesAgree) {
    const auto& c = GetParam();
    const std::string bytes = c.random ? RandomBytes(c.size, 7) : TextBytes(c.size);
    TMemoryStream source(bytes);
    TMemoryStream output;
    // The leading three bytes check that the compressor writes at the stream's current position,
    // and that compressedSize counts only its own bytes.
    output.Write("HDR", 3); // the provisional local header stands before the data
    TRecordingHost host;
    TEntryCompressor compressor(source, output, host);

    const TCompressedEntry entry = compressor.CompressEntryData(c.store, c.level);

    const std::string data = output.Bytes().substr(3);
    EXPECT_EQ(entry.compressedSize, data.size());
    EXPECT_EQ(entry.uncompressedSize, bytes.size());
    EXPECT_EQ(entry.crc32, Crc(bytes));
    if (c.store) {
        EXPECT_EQ(entry.method, 0);
        EXPECT_EQ(data, bytes);
    } else {
        EXPECT_EQ(entry.method, 8);
        EXPECT_EQ(RawInflate(data, bytes.size()), bytes);
    }
    // The block counts must add up to the source size, and the last running total must equal it.
    uint64_t total = 0;
    for (auto n : host.reads) {
        total += n;
    }
    EXPECT_EQ(total, bytes.size());
    // An empty source reports no blocks, so there is no last running total to check.
    if (!host.runningTotals.empty()) {
        EXPECT_EQ(host.runningTotals.back(), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Writer, EntryRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty deflated entry is the two-byte raw deflate stream 0x03 0x00: one final fixed-Huffman
// block holding only its end-of-block code. The CRC of no bytes is 0, and no read is reported.
TEST(WriterEntryCompression, EmptyFileDeflatesToTheTwoByteEmptyStreamWithoutProgress) {
    TMemoryStream source;
    TMemoryStream output;
    TRecordingHost host;
    const auto entry = TEntryCompressor(source, output, host).CompressEntryData(false, 6);
    EXPECT_EQ(entry.compressedSize, 2u);
    EXPECT_EQ(entry.uncompressedSize, 0u);
    EXPECT_EQ(entry.crc32, 0u);
    EXPECT_EQ(output.Bytes(), std::string("\x03\x00", 2));
    EXPECT_TRUE(host.reads.empty());
}

// Deflate reads 65535-byte blocks, so 100000 bytes arrive as 65535 + 34465. Storing reads
// 32768-byte blocks, so they arrive as 3 × 32768 + 1696, with one archive write per stored block.
TEST(WriterEntryCompression, BlocksFollowTheBlockSizesOfEachPath) {
    const std::string bytes = TextBytes(100000);
    TMemoryStream deflateSource(bytes);
    TMemoryStream storeSource(bytes);
    TMemoryStream output;
    TRecordingHost deflated;
    TRecordingHost stored;
    TEntryCompressor(deflateSource, output, deflated).CompressEntryData(false, 6);
    TEntryCompressor(storeSource, output, stored).CompressEntryData(true, 0);
    EXPECT_EQ(deflated.reads, (std::vector<uint32_t>{65535, 100000 - 65535}));
    EXPECT_EQ(stored.reads, (std::vector<uint32_t>{32768, 32768, 32768, 100000 - 3 * 32768}));
    EXPECT_EQ(stored.writes, 4);
}

// Deflating random data must keep method 8 and not switch to stored, with less than 100 bytes of
// overhead over the source.
TEST(WriterEntryCompression, RandomDataStaysDeflatedAndSlightlyLarger) {
    const std::string bytes = RandomBytes(50000, 3);
    TMemoryStream source(bytes);
    TMemoryStream output;
    TRecordingHost host;
    const auto entry = TEntryCompressor(source, output, host).CompressEntryData(false, 6);
    EXPECT_EQ(entry.method, 8);
    EXPECT_GT(entry.compressedSize, entry.uncompressedSize);
    EXPECT_LT(entry.compressedSize, entry.uncompressedSize + 100);
}

// The expected values are the ZIP deflate option bits: 4 (fast) for levels 0–2, 0 (normal) for
// levels 3–7, and 2 (maximum) for levels 8–9.
TEST(WriterEntryCompression, OptionFlagsFollowTheLevelAlone) {
    const uint16_t expected[] = {4, 4, 4, 0, 0, 0, 0, 0, 2, 2};
    for (int level = 0; level <= 9; ++level) {
        EXPECT_EQ(CompressionOptionFlags(level), expected[level]) << "level " << level;
    }
}

// Level 10 must be rejected before anything happens, so the source position stays at 0 and nothing
// is written.
TEST(WriterEntryCompression, LevelOutsideZlibsRangeRaisesBeforeReading) {
    TMemoryStream source(TextBytes(1000));
    TMemoryStream output;
    TRecordingHost host;
    TEntryCompressor compressor(source, output, host);
    EXPECT_THROW(compressor.CompressEntryData(false, 10), EZCompressionError);
    EXPECT_EQ(source.GetPosition(), 0);
    EXPECT_TRUE(output.Bytes().empty());
}

// 150000 random bytes cannot fit into 70000 bytes on either path. The host's ArchiveWriteFellShort
// is what turns the short write into an Exception.
TEST(WriterEntryCompression, ShortWriteReachesTheHostOnBothPaths) {
    for (bool store : {false, true}) {
        TMemoryStream source(RandomBytes(150000, 11));
        TFullDiskStream output(70000);
        TRecordingHost host;
        TEntryCompressor compressor(source, output, host);
        EXPECT_THROW(compressor.CompressEntryData(store, 6), Exception) << "store " << store;
    }
}

// One workspace serves every entry of an archive: whatever the entry before it was (another
// level, stored, or abandoned half-way by a full disk), each entry comes out exactly as a
// fresh compressor writes it.
TEST(WriterEntryCompression, AWorkspaceCarriesNothingFromOneEntryToTheNext) {
    struct Step {
        size_t size;
        bool random;
        bool store;
        int level;
        // The room for the full-disk stream; any positive value makes this step end in a short
        // write.
        int64_t room; // 0: no limit
    };
    // Covers a large text entry; one abandoned half-way by a full disk; level 9; stored random
    // data; random data deflated right after the abandoned entry; one byte; and an empty entry.
    const Step steps[] = {{300001, false, false, 6, 0}, {150000, true, false, 6, 70000},
                          {200000, false, false, 9, 0}, {100000, true, true, 0, 0},
                          {150000, true, false, 6, 0},  {1, false, false, 1, 0},
                          {0, false, false, 6, 0}};
    // One workspace is passed to every compressor in the loop, so whatever state an entry leaves
    // in it reaches the next entry.
    TCompressionWorkspace workspace;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        const std::string bytes = step.random ? RandomBytes(step.size, 5) : TextBytes(step.size);
        TMemoryStream source(bytes);
        TRecordingHost host;
        if (step.room > 0) {
            // This entry is expected to throw part-way, leaving the workspace as a failed entry
            // leaves it.
            TFullDiskStream full(step.room);
            TEntryCompressor compressor(source, full, host, &workspace);
            EXPECT_THROW(compressor.CompressEntryData(step.store, step.level), Exception) << i;
            continue;
        }
        TMemoryStream shared;
        const auto entry = TEntryCompressor(source, shared, host, &workspace)
                               .CompressEntryData(step.store, step.level);
        // A second compressor, given no workspace, writes the same bytes as the reference each
        // entry must match exactly.
        TMemoryStream freshSource(bytes);
        TMemoryStream fresh;
        TRecordingHost freshHost;
        TEntryCompressor(freshSource, fresh, freshHost).CompressEntryData(step.store, step.level);
        EXPECT_EQ(shared.Bytes(), fresh.Bytes()) << "entry " << i;
        EXPECT_EQ(entry.crc32, Crc(bytes)) << "entry " << i;
        EXPECT_EQ(entry.uncompressedSize, bytes.size()) << "entry " << i;
    }
}

} // namespace
} // namespace bk
