// Every Shrink, Reduce and Implode entry of the third-party corpus decodes to its recorded bytes.
#include "legacy_corpus.h"
#include "legacy_test_channel.h"
#include "test_support.h"
#include "zip/explode.h"
#include "zip/legacy_decoders.h"
#include "zip/unreduce.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <tuple>

namespace bk::test {
namespace {

// One test instance runs per row of kLegacyCorpus, and each instance is named in failure output by
// the row's operator<< (archive, index, method and flags).
class LegacyCorpus : public ::testing::TestWithParam<TLegacyCorpusEntry> {};

TEST_P(LegacyCorpus, DecodesToTheRecordedSizeAndCrc) {
    const TLegacyCorpusEntry& expected = GetParam();
    TLocalEntry entry = ReadLocalEntry(expected.archive, expected.index);
    // The header fields are checked with ASSERT before decoding, so an index that lands on the
    // wrong entry stops the test instead of decoding unrelated bytes.
    ASSERT_EQ(entry.method, expected.method);
    ASSERT_EQ(entry.flags, expected.flags);
    ASSERT_EQ(entry.uncompressedSize, expected.uncompressedSize);

    // The channel gets the size and flags from the local header, and Explode reads the flags
    // through Flags(); the crafted tests use 0x2 for the 8 KiB window and 0x4 for the literal
    // tree.
    TMemoryDecodeChannel channel(entry.compressed, entry.uncompressedSize, entry.flags);
    DecodeLegacyMethod(channel, entry.method);

    EXPECT_EQ(channel.Output().size(), expected.uncompressedSize);
    EXPECT_EQ(Crc32Of(channel.Output()), expected.crc32);
    // A non-zero count means bytes were left in the output buffer without a final EmitBlock call.
    EXPECT_EQ(channel.PendingCount(), 0u) << "the final block was not emitted";
    // Blocks are full except the last one.
    for (size_t i = 0; i + 1 < channel.Blocks().size(); ++i) {
        EXPECT_EQ(channel.Blocks()[i], kDecodeBlockSize) << "block " << i;
    }
    // Any ReportOutOfMemory call during decoding is counted by the channel and fails the test
    // here.
    EXPECT_EQ(channel.OutOfMemoryReports(), 0u);
}

// The pointer range yields exactly kLegacyCorpusSize instances, one per table row.
INSTANTIATE_TEST_SUITE_P(ThirdParty, LegacyCorpus,
                         ::testing::ValuesIn(kLegacyCorpus, kLegacyCorpus + kLegacyCorpusSize));

// The table above must not drift from the corpus's own record of its entries.
TEST(LegacyCorpusTable, HoldsEveryLegacyEntryOfTheCorpusRecord) {
    // Only (archive, index) pairs are compared here; the method, flags and sizes are checked
    // against the headers by the test above.
    std::set<std::tuple<std::string, unsigned>> recorded;
    std::istringstream lines(ReadFile(ThirdPartyPath("entries.tsv")));
    std::string line;
    // The first line holds the column names and is dropped.
    std::getline(lines, line); // header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        // Fields are split on tabs in column order; only archive, index and method are used, and
        // any columns after method are ignored.
        std::string archive, index, name, nameHex, bit11, method;
        std::getline(fields, archive, '\t');
        std::getline(fields, index, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, nameHex, '\t');
        std::getline(fields, bit11, '\t');
        std::getline(fields, method, '\t');
        // std::stoi throws on an empty or non-numeric method field, and that fails the test; an
        // empty line in the file would do this.
        const int number = std::stoi(method);
        if (number >= 1 && number <= 6) {
            recorded.emplace(archive, static_cast<unsigned>(std::stoul(index)));
        }
    }
    std::set<std::tuple<std::string, unsigned>> tabled;
    for (size_t i = 0; i < kLegacyCorpusSize; ++i) {
        tabled.emplace(kLegacyCorpus[i].archive, kLegacyCorpus[i].index);
    }
    // Set equality catches rows missing from the table and table rows absent from the record
    // alike; duplicate pairs on either side collapse into one.
    EXPECT_EQ(tabled, recorded);
}

// Raw PKZIP streams without ZIP framing, with their expected output beside them.
std::string RawStream(const std::string& name) {
    // The name is relative to zip-rs/raw-streams/ below the third-party directory.
    return ReadFile(ThirdPartyPath("zip-rs/raw-streams/" + name));
}

TEST(LegacyRawStreams, ExplodeWithoutLiteralTree) {
    // Flags 0 select the two-tree, 4 KiB form, as in the crafted TwoTreesFourKiB test.
    TMemoryDecodeChannel channel(RawStream("implode_hamlet_256.bin"), 256, 0);
    Explode(channel);
    EXPECT_EQ(channel.Output(), RawStream("implode_hamlet_256.out.bin"));
    // This pins how many input bytes Explode consumes to produce 256 output bytes.
    EXPECT_EQ(channel.BytesPulled(), 249u);
}

TEST(LegacyRawStreams, UnreduceFactorFour) {
    // Unreduce takes the factor as an argument, so the channel's flags stay at their default of 0.
    TMemoryDecodeChannel channel(RawStream("reduce_hamlet_2048.bin"), 2048);
    Unreduce(channel, 4);
    EXPECT_EQ(channel.Output(), RawStream("implode_hamlet_2048.out.bin"));
}

TEST(LegacyRawStreams, UnreduceCopiesZerosFromBeforeTheStart) {
    TMemoryDecodeChannel channel(RawStream("reduce_zero_reduced.bin"), 3072);
    Unreduce(channel, 4);
    // The last 1024 output bytes come from copies reaching before the start of the output, and
    // those copies yield zeros.
    EXPECT_EQ(channel.Output(), RawStream("implode_hamlet_2048.out.bin") + std::string(1024, '\0'));
}

} // namespace
} // namespace bk::test
