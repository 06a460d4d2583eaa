// Damaged legacy streams (cut short, flipped bits) end decoding cleanly, never past the size.
#include "legacy_corpus.h"
#include "legacy_test_channel.h"
#include "zip/legacy_decoders.h"

#include <gtest/gtest.h>

#include <random>

namespace bk::test {
namespace {

struct TDamageOutcome {
    std::string output;
    bool endedPastSize = false;
    unsigned pullsPastEnd = 0;
};

// Decodes `compressed` as the entry would be; the only exception allowed out of a decoder is
// the channel's own refusal of a block that passes the size.
TDamageOutcome DecodeDamaged(const TLocalEntry& entry, const std::string& compressed) {
    TMemoryDecodeChannel channel(compressed, entry.uncompressedSize, entry.flags);
    TDamageOutcome outcome;
    try {
        DecodeLegacyMethod(channel, entry.method);
    } catch (const EBlockPastSize&) {
        outcome.endedPastSize = true;
    }
    outcome.output = channel.Output();
    outcome.pullsPastEnd = channel.PullsPastEnd();
    return outcome;
}

class LegacyDamage : public ::testing::TestWithParam<TLegacyCorpusEntry> {};

TEST_P(LegacyDamage, CutShortEndsEarlyWithoutSpinning) {
    const TLocalEntry entry = ReadLocalEntry(GetParam().archive, GetParam().index);
    const size_t length = entry.compressed.size();
    for (size_t cut : {size_t{0}, size_t{1}, size_t{2}, length / 10, length / 3, length / 2}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        TDamageOutcome outcome = DecodeDamaged(entry, entry.compressed.substr(0, cut));
        EXPECT_FALSE(outcome.endedPastSize);
        EXPECT_LT(outcome.output.size(), entry.uncompressedSize);
        // The decoders stop at the first failed pull instead of asking again and again.
        EXPECT_LE(outcome.pullsPastEnd, 1u);
    }
    // Cut by a byte or two, the stream may still decode in full, but never to more.
    for (size_t cut : {length - 2, length - 1}) {
        TDamageOutcome outcome = DecodeDamaged(entry, entry.compressed.substr(0, cut));
        EXPECT_LE(outcome.output.size(), entry.uncompressedSize);
        EXPECT_LE(outcome.pullsPastEnd, 1u);
    }
}

TEST_P(LegacyDamage, FlippedBitsStayWithinTheSize) {
    const TLocalEntry entry = ReadLocalEntry(GetParam().archive, GetParam().index);
    std::mt19937 random(GetParam().crc32);
    for (int trial = 0; trial < 40; ++trial) {
        std::string damaged = entry.compressed;
        // Early flips hit the tables (follower sets, trees); later ones hit the codes.
        const size_t limit = trial < 10 ? std::min<size_t>(damaged.size(), 64) : damaged.size();
        for (int flip = 0; flip < 1 + trial % 3; ++flip) {
            const size_t bit = random() % (limit * 8);
            damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
        }
        TDamageOutcome outcome = DecodeDamaged(entry, damaged);
        EXPECT_LE(outcome.output.size(), entry.uncompressedSize) << "trial " << trial;
        EXPECT_LE(outcome.pullsPastEnd, 1u) << "trial " << trial;
        // Reduce and Implode decode exactly up to the size, so only Shrink can overrun it.
        if (entry.method != 1) {
            EXPECT_FALSE(outcome.endedPastSize) << "trial " << trial;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ThirdParty, LegacyDamage,
                         ::testing::ValuesIn(kLegacyCorpus, kLegacyCorpus + kLegacyCorpusSize));

} // namespace
} // namespace bk::test
