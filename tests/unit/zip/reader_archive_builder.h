// Builds small ZIP archives byte by byte, so tests can make exactly the damage they need.
#pragma once

#include "zip/record_bytes.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bk::test {

// The stream is raw deflate (negative window bits, so no zlib header or trailer) at level 6. One
// Z_FINISH call fills a buffer of deflateBound plus 16 bytes, which is then cut to total_out.
inline std::string RawDeflate(const std::string& data) {
    z_stream z = {};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The zlib CRC-32 is seeded with 0.
inline uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

struct BuiltEntry {
    std::string name; // stored form, with "/"
    std::string data; // uncompressed
    uint16_t method = 8;
    // The DOS time and date are packed by bit position: the year offset at bit 25, month at 21,
    // day at 16, hour at 11 and minute at 5, with the two-second count left at zero.
    uint32_t dosTime = (45u << 25) | (6u << 21) | (15u << 16) | (10u << 11) | (30u << 5);
    uint32_t attributes = 0x20;
    // The high byte 0 is the MS-DOS host, and the low byte 20 is version 2.0.
    uint16_t madeBy = 0x0014;
    uint16_t flags = 0;
    std::string comment;
    // Overrides for damaged archives: -1 keeps the true value.
    int64_t crcOverride = -1;
    int64_t sizeOverride = -1;
    // This changes only the recorded compressed size; the stored bytes stay as they are.
    int64_t packedOverride = -1;
    std::string packedOverrideBytes; // replaces the stored data when not empty
    // Build swaps in packedOverrideBytes whenever this is set, whatever their length, so an empty
    // stored body is possible too.
    bool usePackedOverrideBytes = false;
};

// The archive and where its parts landed.
struct BuiltArchive {
    std::string bytes;
    // These are true positions in bytes, prefix included, whatever adjustOffsets says.
    std::vector<uint32_t> localOffsets;
    uint32_t centralOffset = 0;
    uint32_t centralSize = 0;
};

class ArchiveBuilder {
public:
    // Entries are written to the archive in the order they were added.
    ArchiveBuilder& Add(BuiltEntry entry) {
        entries_.push_back(std::move(entry));
        return *this;
    }
    ArchiveBuilder& Add(const std::string& name, const std::string& data, uint16_t method = 8) {
        BuiltEntry e;
        e.name = name;
        e.data = data;
        e.method = method;
        return Add(std::move(e));
    }
    ArchiveBuilder& Comment(const std::string& comment) {
        comment_ = comment;
        return *this;
    }

    // Offsets count from the file's start, or, unadjusted, from the end of the prefix.
    BuiltArchive Build(const std::string& prefix = {}, bool adjustOffsets = true) const {
        // With adjustOffsets false, the recorded offsets subtract the prefix length. For example,
        // with a 100-byte prefix the first local header sits at 100 but is recorded as 0.
        const auto base = static_cast<uint32_t>(adjustOffsets ? 0 : prefix.size());
        BuiltArchive a;
        a.bytes = prefix;
        std::string central;
        for (const BuiltEntry& e : entries_) {
            // Any method other than 8 stores the data unchanged, whatever the method field claims.
            std::string packed = e.method == 8 ? RawDeflate(e.data) : e.data;
            if (e.usePackedOverrideBytes) {
                packed = e.packedOverrideBytes;
            }
            const uint32_t crc =
                e.crcOverride >= 0 ? static_cast<uint32_t>(e.crcOverride) : Crc(e.data);
            // Overrides are cast to 32 bits, so larger values wrap.
            const auto size =
                static_cast<uint32_t>(e.sizeOverride >= 0 ? e.sizeOverride : e.data.size());
            const auto packedSize =
                static_cast<uint32_t>(e.packedOverride >= 0 ? e.packedOverride : packed.size());
            // The offset is taken before this entry's local header is appended.
            const auto offset = static_cast<uint32_t>(a.bytes.size());
            a.localOffsets.push_back(offset);
            std::string local;
            AppendU32(local, 0x04034B50);
            AppendU16(local, 20);
            AppendU16(local, e.flags);
            AppendU16(local, e.method);
            AppendU32(local, e.dosTime);
            AppendU32(local, crc);
            AppendU32(local, packedSize);
            AppendU32(local, size);
            AppendU16(local, static_cast<uint16_t>(e.name.size()));
            // The extra field length is 0, so no extra field and no Zip64 data is written.
            AppendU16(local, 0);
            a.bytes += local + e.name + packed;

            AppendU32(central, 0x02014B50);
            AppendU16(central, e.madeBy);
            AppendU16(central, 20);
            AppendU16(central, e.flags);
            AppendU16(central, e.method);
            AppendU32(central, e.dosTime);
            AppendU32(central, crc);
            AppendU32(central, packedSize);
            AppendU32(central, size);
            AppendU16(central, static_cast<uint16_t>(e.name.size()));
            AppendU16(central, 0);
            AppendU16(central, static_cast<uint16_t>(e.comment.size()));
            AppendU16(central, 0);
            // The disk start and the internal attributes are both written as zero.
            AppendU16(central, 0);
            AppendU32(central, e.attributes);
            // Only the recorded value is shifted by base; the header itself stays at offset.
            AppendU32(central, offset - base);
            central += e.name + e.comment;
        }
        a.centralOffset = static_cast<uint32_t>(a.bytes.size());
        a.centralSize = static_cast<uint32_t>(central.size());
        a.bytes += central;
        std::string end;
        AppendU32(end, 0x06054B50);
        // Both disk numbers are zero: a single-disk archive.
        AppendU16(end, 0);
        AppendU16(end, 0);
        // The entry counts are 16-bit, so more than 65535 entries would wrap.
        AppendU16(end, static_cast<uint16_t>(entries_.size()));
        AppendU16(end, static_cast<uint16_t>(entries_.size()));
        AppendU32(end, a.centralSize);
        AppendU32(end, a.centralOffset - base);
        AppendU16(end, static_cast<uint16_t>(comment_.size()));
        // The end record is 22 bytes followed by the archive comment.
        a.bytes += end + comment_;
        return a;
    }

private:
    std::vector<BuiltEntry> entries_;
    std::string comment_;
};

// Offsets of the end record's fields from the end of an archive without a comment.
constexpr size_t kEndTotalEntriesFromEnd = 22 - 10;
// In the 22-byte end record the total entry count sits at byte 10 and the central offset at byte
// 16. These distances from the end are correct only when the archive comment is empty.
constexpr size_t kEndCentralOffsetFromEnd = 22 - 16;

// This writes over existing bytes in place, so at plus 2 (or plus 4 in Patch32) must lie within
// the string.
inline void Patch16(std::string& bytes, size_t at, uint16_t value) {
    PutU16(reinterpret_cast<uint8_t*>(bytes.data()) + at, value);
}
inline void Patch32(std::string& bytes, size_t at, uint32_t value) {
    PutU32(reinterpret_cast<uint8_t*>(bytes.data()) + at, value);
}

} // namespace bk::test
