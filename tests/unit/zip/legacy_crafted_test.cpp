// Hand-made Shrink, Reduce and Implode streams: each rule of the formats, and what breaks them.
#include "legacy_test_channel.h"
#include "zip/explode.h"
#include "zip/unreduce.h"
#include "zip/unshrink.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace bk::test {
namespace {

// --- Shrink -------------------------------------------------------------------------------

std::string ShrinkStream(std::initializer_list<std::pair<uint32_t, unsigned>> codes) {
    TBitWriter writer;
    for (auto [code, bits] : codes) {
        writer.Put(code, bits);
    }
    return writer.Bytes();
}

std::string Unshrunk(const std::string& stream, uint64_t size = 1000) {
    TMemoryDecodeChannel channel(stream, size);
    Unshrink(channel);
    EXPECT_EQ(channel.PendingCount(), 0u);
    return channel.Output();
}

struct TShrinkCase {
    const char* name;
    std::vector<std::pair<uint32_t, unsigned>> codes;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const TShrinkCase& c) {
    return out << c.name;
}

class ShrinkCodes : public ::testing::TestWithParam<TShrinkCase> {};

TEST_P(ShrinkCodes, DecodeAsLzwWithPartialClearing) {
    TBitWriter writer;
    for (auto [code, bits] : GetParam().codes) {
        writer.Put(code, bits);
    }
    EXPECT_EQ(Unshrunk(writer.Bytes()), GetParam().expected);
}

const TShrinkCase kShrinkCases[] = {
    {"literals and a new code", {{'a', 9}, {'b', 9}, {257, 9}}, "abab"},
    {"code sent as it is being added", {{'a', 9}, {257, 9}, {257, 9}}, "aaaaa"},
    // 257 ("ab") is a leaf and is freed; the next node, "b" + "c", takes its code.
    {"partial clear reuses the lowest code",
     {{'a', 9}, {'b', 9}, {256, 9}, {2, 9}, {'c', 9}, {257, 9}},
     "abcbc"},
    // Of 257 "ab", 258 "bc", 259 "ca" and 260 "abc", only 257 has a child and stays; "cd"
    // then takes 258.
    {"partial clear keeps prefixes",
     {{'a', 9},
      {'b', 9},
      {'c', 9},
      {257, 9},
      {'c', 9},
      {256, 9},
      {2, 9},
      {'d', 9},
      {257, 9},
      {258, 9}},
     "abcabcdabcd"},
    {"widened codes", {{'a', 9}, {256, 9}, {1, 9}, {'b', 10}, {257, 10}}, "abab"},
    {"code beyond the table ends decoding", {{'a', 9}, {300, 9}, {'b', 9}}, "a"},
    {"freed code ends decoding", {{'a', 9}, {'b', 9}, {256, 9}, {2, 9}, {258, 9}, {'c', 9}}, "ab"},
    {"unknown control code ends decoding", {{'a', 9}, {256, 9}, {3, 9}, {'b', 9}}, "a"},
    {"codes wider than 13 bits end decoding",
     {{'a', 9},
      {256, 9},
      {1, 9},
      {256, 10},
      {1, 10},
      {256, 11},
      {1, 11},
      {256, 12},
      {1, 12},
      {256, 13},
      {1, 13},
      {'b', 13}},
     "a"},
    {"first code not a literal ends decoding", {{258, 9}, {'a', 9}}, ""},
};

INSTANTIATE_TEST_SUITE_P(Crafted, ShrinkCodes, ::testing::ValuesIn(kShrinkCases));

TEST(ShrinkLimits, OutputPastTheSizeIsRefusedBeforeItIsWritten) {
    TMemoryDecodeChannel channel(ShrinkStream({{'a', 9}, {257, 9}}), 2);
    EXPECT_THROW(Unshrink(channel), EBlockPastSize);
    EXPECT_EQ(channel.Output(), "");
}

TEST(ShrinkLimits, LongOutputLeavesInFullBlocks) {
    // "a", then codes for ever longer runs of "a": 1 + 2 + ... + n bytes.
    TBitWriter writer;
    writer.Put('a', 9);
    std::string expected = "a";
    unsigned codeBits = 9;
    for (uint32_t code = 257; code < 600; ++code) {
        if (code == (uint32_t{1} << codeBits)) {
            writer.Put(256, codeBits).Put(1, codeBits);
            ++codeBits;
        }
        writer.Put(code, codeBits);
        expected += std::string(code - 255, 'a');
    }
    TMemoryDecodeChannel channel(writer.Bytes(), expected.size());
    Unshrink(channel);
    EXPECT_EQ(channel.Output(), expected);
    ASSERT_EQ(channel.Blocks().size(), expected.size() / kDecodeBlockSize + 1);
    EXPECT_EQ(channel.Blocks().front(), kDecodeBlockSize);
}

// --- Reduce -------------------------------------------------------------------------------

// Follower sets for the byte values 255 down to 0; `setOfZero` belongs to byte 0.
TBitWriter ReduceHeader(const std::string& setOfZero = "") {
    TBitWriter writer;
    for (int value = 255; value > 0; --value) {
        writer.Put(0, 6);
    }
    writer.Put(static_cast<uint32_t>(setOfZero.size()), 6);
    for (char follower : setOfZero) {
        writer.Put(static_cast<uint8_t>(follower), 8);
    }
    return writer;
}

std::string Unreduced(const std::string& stream, unsigned factor, uint64_t size) {
    TMemoryDecodeChannel channel(stream, size);
    Unreduce(channel, factor);
    EXPECT_EQ(channel.PendingCount(), 0u);
    return channel.Output();
}

TEST(Reduce, EscapeCopiesAndTheEscapeByteItself) {
    // With empty follower sets every byte comes as 8 plain bits.
    TBitWriter writer = ReduceHeader();
    for (int byte : std::initializer_list<int>{'A', 'B', 144, 0x02, 0x01, 144, 0x00}) {
        writer.Put(byte, 8);
    }
    EXPECT_EQ(Unreduced(writer.Bytes(), 1, 8), "ABABABA\x90");
}

TEST(Reduce, LengthExtensionAndDistancesBeforeTheStart) {
    TBitWriter writer = ReduceHeader();
    // Factor 4: four length bits; all ones take the next byte as well. The distance's high
    // bits come from the top of the code byte.
    for (int byte : std::initializer_list<int>{'X', 'Y', 144, 0x0F, 2, 1, 144, 0x11, 0xFF}) {
        writer.Put(byte, 8);
    }
    std::string expected = "XY";
    for (int i = 0; i < 20; ++i) {
        expected += expected[expected.size() - 2];
    }
    expected += std::string(4, '\0'); // 512 back from byte 22: before the start
    EXPECT_EQ(Unreduced(writer.Bytes(), 4, expected.size()), expected);
}

TEST(Reduce, StopsExactlyAtTheSize) {
    TBitWriter writer = ReduceHeader();
    for (int byte : std::initializer_list<int>{'Z', 144, 0x7F, 200, 0x00}) {
        writer.Put(byte, 8);
    }
    EXPECT_EQ(Unreduced(writer.Bytes(), 1, 50), std::string(50, 'Z'));
}

TEST(Reduce, FollowerSetsIndexTheNextByte) {
    // The last byte starts as 0: its set {x, y} is indexed with one bit after a 0 flag.
    TBitWriter writer = ReduceHeader("xy");
    writer.Put(0, 1).Put(1, 1); // follower 1 of byte 0: 'y'
    writer.Put('q', 8);         // 'y' has no followers: 8 plain bits
    EXPECT_EQ(Unreduced(writer.Bytes(), 2, 2), "yq");
}

TEST(Reduce, FollowerIndexBeyondTheSetEndsDecoding) {
    TBitWriter writer = ReduceHeader("abc");
    writer.Put(0, 1).Put(2, 2); // 'c'
    writer.Put('d', 8);
    TBitWriter bad = ReduceHeader("abc");
    bad.Put(0, 1).Put(3, 2); // there is no fourth follower
    bad.Put('d', 8);
    EXPECT_EQ(Unreduced(writer.Bytes(), 3, 2), "cd");
    EXPECT_EQ(Unreduced(bad.Bytes(), 3, 2), "");
}

// --- Implode ------------------------------------------------------------------------------

constexpr uint16_t k8KiB = 0x2;
constexpr uint16_t kLiteralTree = 0x4;

void PutTree(TBitWriter& writer, std::initializer_list<uint8_t> runs) {
    writer.Put(static_cast<uint32_t>(runs.size() - 1), 8);
    for (uint8_t run : runs) {
        writer.Put(run, 8);
    }
}

// 64 symbols of 6 bits: symbol s has the code 63 - s, sent most significant bit first.
void PutFlatTree64(TBitWriter& writer) {
    PutTree(writer, {0xF5, 0xF5, 0xF5, 0xF5});
}
void PutCode(TBitWriter& writer, uint32_t code, unsigned bits) {
    while (bits-- > 0) {
        writer.Put((code >> bits) & 1, 1);
    }
}

std::string Exploded(const std::string& stream, uint16_t flags, uint64_t size,
                     unsigned* outOfMemory = nullptr) {
    TMemoryDecodeChannel channel(stream, size, flags);
    Explode(channel);
    EXPECT_EQ(channel.PendingCount(), 0u);
    if (outOfMemory != nullptr) {
        *outOfMemory = channel.OutOfMemoryReports();
    }
    return channel.Output();
}

TEST(Implode, TwoTreesFourKiB) {
    TBitWriter writer;
    PutFlatTree64(writer);        // lengths
    PutFlatTree64(writer);        // distances
    writer.Put(1, 1).Put('A', 8); // literal, 8 plain bits
    writer.Put(0, 1).Put(0, 6);   // match: distance 1 (low 6 bits 0 ...
    PutCode(writer, 63 - 0, 6);   // ... high bits 0)
    PutCode(writer, 63 - 3, 6);   // length 3 + 2
    writer.Put(0, 1).Put(0, 6);   // distance 1
    PutCode(writer, 63 - 0, 6);   //
    PutCode(writer, 63 - 63, 6);  // length 63 + extra byte + 2
    writer.Put(10, 8);            //
    writer.Put(0, 1).Put(63, 6);  // distance 4096: before the start
    PutCode(writer, 63 - 63, 6);  //
    PutCode(writer, 63 - 0, 6);   // length 2
    std::string expected = std::string(81, 'A') + std::string(2, '\0');
    EXPECT_EQ(Exploded(writer.Bytes(), 0, expected.size()), expected);
}

TEST(Implode, ThreeTreesEightKiB) {
    TBitWriter writer;
    // 256 literals of 8 bits: symbol s has the code 255 - s.
    PutTree(writer, {0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7,
                     0xF7, 0xF7, 0xF7});
    PutFlatTree64(writer);
    PutFlatTree64(writer);
    writer.Put(1, 1);
    PutCode(writer, 255 - 'B', 8);
    writer.Put(0, 1).Put(0, 7); // distance 1, seven low bits
    PutCode(writer, 63 - 0, 6);
    PutCode(writer, 63 - 0, 6);   // length 0 + 3
    writer.Put(0, 1).Put(127, 7); // distance 8192: before the start
    PutCode(writer, 63 - 63, 6);
    PutCode(writer, 63 - 1, 6); // length 1 + 3
    EXPECT_EQ(Exploded(writer.Bytes(), k8KiB | kLiteralTree, 8), std::string("BBBB\0\0\0\0", 8));
}

TEST(Implode, StopsExactlyAtTheSize) {
    TBitWriter writer;
    PutFlatTree64(writer);
    PutFlatTree64(writer);
    writer.Put(1, 1).Put('C', 8);
    writer.Put(0, 1).Put(0, 6);
    PutCode(writer, 63, 6);
    PutCode(writer, 0, 6);
    writer.Put(255, 8); // 63 + 255 + 2 bytes asked for
    EXPECT_EQ(Exploded(writer.Bytes(), 0, 100), std::string(100, 'C'));
}

struct TBadTreeCase {
    const char* name;
    std::vector<uint8_t> lengthTree;
};

std::ostream& operator<<(std::ostream& out, const TBadTreeCase& c) {
    return out << c.name;
}

class ImplodeBadTree : public ::testing::TestWithParam<TBadTreeCase> {};

// A tree that cannot be built ends the method quietly: no output, no exception.
TEST_P(ImplodeBadTree, EndsWithoutOutput) {
    TBitWriter writer;
    const std::vector<uint8_t>& runs = GetParam().lengthTree;
    writer.Put(static_cast<uint32_t>(runs.size() - 1), 8);
    for (uint8_t run : runs) {
        writer.Put(run, 8);
    }
    PutFlatTree64(writer);
    for (int i = 0; i < 8; ++i) {
        writer.Put(1, 1).Put('D', 8);
    }
    unsigned outOfMemory = 0;
    EXPECT_EQ(Exploded(writer.Bytes(), 0, 8, &outOfMemory), "");
    EXPECT_EQ(outOfMemory, 0u);
}

const TBadTreeCase kBadTrees[] = {
    {"codes overflow the space", {0xF0, 0xF0, 0xF0, 0xF0}},
    {"too few lengths", {0xF5, 0xF5, 0xF5}},
    {"too many lengths", {0xF5, 0xF5, 0xF5, 0xF5, 0x05}},
    // One 6-bit code after 63 codes of 16 bits lands on their common prefix.
    {"colliding codes", {0x05, 0xFF, 0xFF, 0xFF, 0xEF}},
};

INSTANTIATE_TEST_SUITE_P(Crafted, ImplodeBadTree, ::testing::ValuesIn(kBadTrees));

TEST(Implode, BitsThatAreNoCodeEndDecoding) {
    TBitWriter writer;
    PutFlatTree64(writer);
    // 64 codes of 7 bits fill half the space: codes starting with a 1 bit do not exist.
    PutTree(writer, {0xF6, 0xF6, 0xF6, 0xF6});
    writer.Put(1, 1).Put('E', 8);
    writer.Put(0, 1).Put(0, 6);
    PutCode(writer, 0x7F, 7);
    PutCode(writer, 63, 6);
    EXPECT_EQ(Exploded(writer.Bytes(), 0, 10), "E");
}

TEST(Implode, CutInsideTheTreesEndsWithoutOutput) {
    TBitWriter writer;
    PutFlatTree64(writer);
    PutFlatTree64(writer);
    for (size_t cut = 0; cut < writer.Bytes().size(); ++cut) {
        EXPECT_EQ(Exploded(writer.Bytes().substr(0, cut), 0, 10), "") << "cut at " << cut;
    }
}

} // namespace
} // namespace bk::test
