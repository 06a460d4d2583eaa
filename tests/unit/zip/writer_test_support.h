// Helpers of the writer's tests: source trees with chosen times, and an independent archive reader.
#pragma once

#include "platform/file_system.h"
#include "test_support.h"
#include "zip/zipper.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bk::test {

// DOS date-times a day apart, so "older" and "newer" never depend on the clock.
constexpr uint32_t kOldTime = (44u << 25) | (3u << 21) | (10u << 16) | (12u << 11);
// Only the day field (bits 16 to 20) differs, 10 against 11, so kNewTime is also the larger plain
// number, not just the later date.
constexpr uint32_t kNewTime = (44u << 25) | (3u << 21) | (11u << 16) | (12u << 11);

// Callers give relative paths with backslashes. The copy written through std::filesystem gets
// forward slashes so that it lands in subfolders on any host, while the date is set through
// SystemPath from the name as given. The date is set after the write so that writing cannot move
// it. A failed FileSetDate ends only this helper, but the test is already marked as failed.
inline void WriteSource(const ScratchFolder& folder, const std::string& relative,
                        const std::string& bytes, uint32_t dosTime = kOldTime) {
    std::string host = relative;
    for (char& c : host) {
        if (c == '\\') {
            c = '/';
        }
    }
    WriteFile(folder.Path() / host, bytes);
    ASSERT_TRUE(FileSetDate(folder.SystemPath(relative), dosTime));
}

// One entry as the archive holds it, read straight from the bytes.
struct TStoredEntry {
    std::string name;
    // method is 0 for stored and 8 for deflated, the only two the reader decodes. flags is the
    // general purpose bit field and time is the packed DOS date-time, both as the central header
    // holds them.
    uint16_t method = 0;
    uint16_t flags = 0;
    uint32_t time = 0;
    std::string rawData; // as stored
    std::string data;    // decoded
    // Offset of the local header, taken from the central header and followed to reach the data.
    uint64_t localOffset = 0;
};

// Little-endian read of two bytes at at, as ZIP lays out its fields; at + 1 must lie inside b. U32
// builds on it with the low half first.
inline uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}
inline uint32_t U32(const std::string& b, size_t at) {
    return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16;
}

// Reads an archive without the engine: end record, central headers, local headers, data;
// checks every CRC-32 and size. Fails the test on anything malformed.
inline std::vector<TStoredEntry> ReadArchiveBytes(const std::string& bytes) {
    std::vector<TStoredEntry> entries;
    // Searches from the back, since the end record follows the central directory.
    const size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    EXPECT_NE(end, std::string::npos) << "no end record";
    if (end == std::string::npos) {
        return entries;
    }
    // End record fields: the total entry count at +10, the central directory size at +12 and its
    // offset at +16. The offset plus the size must land exactly on the end record.
    const uint16_t count = U16(bytes, end + 10);
    size_t at = U32(bytes, end + 16);
    EXPECT_EQ(at + U32(bytes, end + 12), end) << "central directory size";
    for (uint16_t i = 0; i < count; ++i) {
        EXPECT_EQ(U32(bytes, at), 0x02014B50u) << "central header " << i;
        TStoredEntry entry;
        entry.flags = U16(bytes, at + 8);
        entry.method = U16(bytes, at + 10);
        entry.time = U32(bytes, at + 12);
        // The CRC and sizes come from the central header, and the local header and the decoded
        // data are checked against them below.
        const uint32_t crc = U32(bytes, at + 16);
        const uint32_t compressed = U32(bytes, at + 20);
        const uint32_t uncompressed = U32(bytes, at + 24);
        const uint16_t nameLength = U16(bytes, at + 28);
        entry.name = bytes.substr(at + 46, nameLength);
        entry.localOffset = U32(bytes, at + 42);
        // Steps over this central header: 46 fixed bytes, then the name, the extra field (length
        // at +30) and the comment (length at +32).
        at += 46u + nameLength + U16(bytes, at + 30) + U16(bytes, at + 32);

        const size_t local = entry.localOffset;
        EXPECT_EQ(U32(bytes, local), 0x04034B50u) << entry.name;
        // An entry whose local header leaves the CRC and size at zero for a data descriptor fails
        // these checks.
        EXPECT_EQ(U32(bytes, local + 14), crc) << entry.name << ": local CRC";
        EXPECT_EQ(U32(bytes, local + 18), compressed) << entry.name << ": local size";
        EXPECT_EQ(U16(bytes, local + 26), nameLength);
        EXPECT_EQ(bytes.substr(local + 30, nameLength), entry.name);
        // The local extra length at +28 is read on its own, because it may differ from the central
        // one.
        const size_t data = local + 30 + nameLength + U16(bytes, local + 28);
        entry.rawData = bytes.substr(data, compressed);
        if (entry.method == 0) {
            entry.data = entry.rawData;
        } else {
            EXPECT_EQ(entry.method, 8);
            // One byte more than the recorded size, so output that runs past it is caught by the
            // size check below instead of being cut to fit. It also keeps the buffer non-empty for
            // a zero-length entry.
            entry.data.assign(uncompressed + 1, '\0');
            z_stream z{};
            // Negative window bits select raw deflate with no zlib header, the form ZIP entries
            // hold.
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef*>(entry.rawData.data());
            z.avail_in = compressed;
            z.next_out = reinterpret_cast<Bytef*>(entry.data.data());
            z.avail_out = uncompressed + 1;
            EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END) << entry.name;
            // Shrinks to what inflate actually wrote before the size and the CRC are compared.
            entry.data.resize(z.total_out);
            inflateEnd(&z);
        }
        EXPECT_EQ(entry.data.size(), uncompressed) << entry.name;
        EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                        static_cast<uInt>(entry.data.size())),
                  crc)
            << entry.name;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Names come in central directory order, the order the tests compare against.
inline std::vector<std::string> NamesOf(const std::vector<TStoredEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) {
        names.push_back(e.name);
    }
    return names;
}

// A writer set up as the backup sets it up: names relative to the root, level 6.
inline void SetUpAsBackup(TZipper& zipper, const ScratchFolder& folder,
                          const std::string& archive) {
    // The archive sits beside src, and with the root at src the stored names come out as a.bpl
    // rather than src\a.bpl. PackLevel is left at its default.
    zipper.SetZipName(folder.SystemPath(archive));
    zipper.SetStorePaths(true);
    zipper.Recurse = true;
    zipper.SetRelativePaths(true);
    zipper.SetRootDir(folder.SystemPath("src"));
}

} // namespace bk::test
