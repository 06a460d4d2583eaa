// The legacy entries of the third-party corpus: where they are and what they must decode to.
#include "legacy_corpus.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace bk::test {

// Each row names an archive by its path below the third-party data folder that ThirdPartyPath
// prefixes. An archive appears once for each of its entries that is checked.
const TLegacyCorpusEntry kLegacyCorpus[] = {
    {"commons-compress/SHRUNK.ZIP", 0, 1, 0x0, 76, 0x393a497a},
    {"commons-compress/SHRUNK.ZIP", 1, 1, 0x0, 81, 0xd19abf92},
    {"commons-compress/imploding-4Kdict-2trees.zip", 0, 6, 0x0, 818, 0x3222d8c7},
    {"commons-compress/imploding-8Kdict-3trees.zip", 0, 6, 0x6, 11560, 0x495fc599},
    {"generated-legacy/implode-4k-2trees.zip", 0, 6, 0x0, 20033, 0x6a2c34f4},
    {"generated-legacy/implode-4k-2trees.zip", 2, 6, 0x0, 5120, 0x08a592ad},
    {"generated-legacy/implode-4k-3trees.zip", 0, 6, 0x4, 20033, 0x6a2c34f4},
    {"generated-legacy/implode-4k-3trees.zip", 2, 6, 0x4, 5120, 0x08a592ad},
    {"generated-legacy/implode-8k-2trees.zip", 0, 6, 0x2, 20033, 0x6a2c34f4},
    {"generated-legacy/implode-8k-2trees.zip", 2, 6, 0x2, 5120, 0x08a592ad},
    {"generated-legacy/implode-8k-3trees.zip", 0, 6, 0x6, 20033, 0x6a2c34f4},
    {"generated-legacy/implode-8k-3trees.zip", 2, 6, 0x6, 5120, 0x08a592ad},
    {"generated-legacy/reduce1.zip", 0, 2, 0x0, 20033, 0x6a2c34f4},
    {"generated-legacy/reduce1.zip", 2, 2, 0x0, 5120, 0x08a592ad},
    {"generated-legacy/reduce2.zip", 0, 3, 0x0, 20033, 0x6a2c34f4},
    {"generated-legacy/reduce2.zip", 2, 3, 0x0, 5120, 0x08a592ad},
    {"generated-legacy/reduce3.zip", 0, 4, 0x0, 20033, 0x6a2c34f4},
    {"generated-legacy/reduce3.zip", 2, 4, 0x0, 5120, 0x08a592ad},
    {"generated-legacy/reduce4.zip", 0, 5, 0x0, 20033, 0x6a2c34f4},
    {"generated-legacy/reduce4.zip", 2, 5, 0x0, 5120, 0x08a592ad},
    {"generated-legacy/shrink-fulltable.zip", 0, 1, 0x0, 98304, 0xa2058275},
    {"generated-legacy/shrink.zip", 0, 1, 0x0, 20033, 0x6a2c34f4},
    {"generated-legacy/shrink.zip", 2, 1, 0x0, 5120, 0x08a592ad},
    {"sharpcompress/Zip.implode.zip", 0, 6, 0x0, 45056, 0xcfb109c8},
    {"sharpcompress/Zip.implode.zip", 2, 6, 0x6, 15498, 0x9bd160fa},
    {"sharpcompress/Zip.reduce1.zip", 0, 1, 0x0, 15498, 0x9bd160fa},
    {"sharpcompress/Zip.reduce1.zip", 1, 2, 0x0, 45056, 0xcfb109c8},
    {"sharpcompress/Zip.reduce1.zip", 2, 2, 0x0, 40372, 0x088814e3},
    {"sharpcompress/Zip.reduce2.zip", 0, 1, 0x0, 15498, 0x9bd160fa},
    {"sharpcompress/Zip.reduce2.zip", 1, 3, 0x0, 45056, 0xcfb109c8},
    {"sharpcompress/Zip.reduce2.zip", 2, 3, 0x0, 40372, 0x088814e3},
    {"sharpcompress/Zip.reduce3.zip", 0, 1, 0x0, 15498, 0x9bd160fa},
    {"sharpcompress/Zip.reduce3.zip", 1, 4, 0x0, 45056, 0xcfb109c8},
    {"sharpcompress/Zip.reduce3.zip", 2, 4, 0x0, 40372, 0x088814e3},
    {"sharpcompress/Zip.reduce4.zip", 0, 1, 0x0, 15498, 0x9bd160fa},
    {"sharpcompress/Zip.reduce4.zip", 1, 5, 0x0, 45056, 0xcfb109c8},
    {"sharpcompress/Zip.reduce4.zip", 2, 5, 0x0, 40372, 0x088814e3},
    {"sharpcompress/Zip.shrink.zip", 0, 1, 0x0, 15498, 0x9bd160fa},
    {"sharpcompress/Zip.shrink.zip", 1, 1, 0x0, 45056, 0xcfb109c8},
    {"zip-rs/implode.zip", 0, 6, 0x6, 1092, 0x22957a6e},
    {"zip-rs/reduce.zip", 0, 5, 0x0, 1092, 0x22957a6e},
    {"zip-rs/shrink.zip", 0, 1, 0x0, 1092, 0x22957a6e},
};
// std::size gives the element count of the table, so adding a row needs no other change.
const size_t kLegacyCorpusSize = std::size(kLegacyCorpus);

std::string ThirdPartyPath(const std::string& relative) {
    // Paths in the table are relative to the "zip/third_party" folder under the test data root.
    return (TestDataPath() / "zip" / "third_party" / relative).string();
}

uint32_t Crc32Of(const std::string& bytes) {
    // zlib's crc32 is seeded with 0 and given the whole string in one call, which yields the
    // CRC-32 of all the bytes.
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

namespace {

// Reads width bytes at offset as a little-endian number; for example, bytes 0x50 0x4b give 0x4b50.
// The caller must make sure offset + width fits within bytes.
uint32_t Little(const std::string& bytes, size_t offset, unsigned width) {
    uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        // The cast to uint8_t comes before the widening, so a byte of 0x80 or more is not
        // sign-extended into the higher bits.
        value |= uint32_t{static_cast<uint8_t>(bytes[offset + i])} << (8 * i);
    }
    return value;
}

} // namespace

// The archive is reread on every call. Its entries are found by walking local headers from the
// start of the file rather than through the central directory, and index counts those headers from
// 0.
TLocalEntry ReadLocalEntry(const std::string& archive, unsigned index) {
    const std::string bytes = ReadFile(ThirdPartyPath(archive));
    constexpr size_t kLocalHeaderSize = 30;
    size_t offset = 0;
    for (unsigned i = 0;; ++i) {
        // 0x04034b50 is the ZIP local file header signature. Running out of bytes or meeting any
        // other value ends the walk with a test failure and an empty entry.
        if (offset + kLocalHeaderSize > bytes.size() || Little(bytes, offset, 4) != 0x04034b50) {
            ADD_FAILURE() << archive << " has no local header #" << i;
            return {};
        }
        // These archives carry their sizes in the local header (no data descriptors).
        TLocalEntry entry;
        // The offsets are the fixed fields of the ZIP local header: flags at 6, method at 8,
        // compressed size at 18, uncompressed size at 22, and the name and extra lengths at 26 and
        // 28.
        entry.flags = static_cast<uint16_t>(Little(bytes, offset + 6, 2));
        entry.method = static_cast<uint16_t>(Little(bytes, offset + 8, 2));
        const uint32_t compressedSize = Little(bytes, offset + 18, 4);
        entry.uncompressedSize = Little(bytes, offset + 22, 4);
        // The entry's data starts after the 30-byte header and its variable-length name and extra
        // field.
        const size_t data = offset + kLocalHeaderSize + Little(bytes, offset + 26, 2) +
                            Little(bytes, offset + 28, 2);
        if (data + compressedSize > bytes.size()) {
            ADD_FAILURE() << archive << ": entry #" << i << " runs past the end";
            return {};
        }
        if (i == index) {
            entry.compressed = bytes.substr(data, compressedSize);
            return entry;
        }
        // The next header must follow this entry's data directly. That holds only because these
        // archives have no data descriptors.
        offset = data + compressedSize;
    }
}

} // namespace bk::test
