// Measures the Shrink, Reduce and Implode decoders: MB/s of output per method on ZIP archives.
//
// usage: legacy_decode [archive.zip ...]   (default: the legacy archives of tests/data/zip)
// Each legacy entry is decoded from memory, repeatedly for at least a quarter of a second;
// its output is checked against the entry's CRC-32 so a fast wrong decoder cannot pass.
// Time is the process's processor time where std::clock gives it (Linux), so other work on
// a shared machine does not count; on Windows std::clock is wall time.
#include "zip/legacy_decoders.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Only differences between two calls are used, so the clock's starting point does not matter.
double ProcessorSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Output goes nowhere but through the CRC, as the extraction's own would.
class TCountingChannel : public bk::TDecodeChannel {
public:
    // The channel keeps a reference to input, which must outlive it; main passes entry.compressed,
    // which lives through every round.
    TCountingChannel(const std::string& input, uint64_t size, uint16_t flags)
        : input_(input), size_(size), flags_(flags) {}
    // The position is never reset, so a channel can feed only one decode; main builds a fresh
    // channel for each round.
    bool PullByte(uint8_t& byte) override {
        if (position_ >= input_.size()) {
            return false;
        }
        byte = static_cast<uint8_t>(input_[position_++]);
        return true;
    }
    uint8_t* OutputBuffer() override { return buffer_.data(); }
    uint32_t& OutputCount() override { return count_; }
    // Folding the block into the CRC and zeroing the count lets the decoder refill the buffer from
    // its start.
    void EmitBlock() override {
        crc_ = crc32(crc_, buffer_.data(), count_);
        written_ += count_;
        count_ = 0;
    }
    uint64_t UncompressedSize() const override { return size_; }
    uint16_t Flags() const override { return flags_; }
    void ReportOutOfMemory() override {}
    uint64_t Written() const { return written_; }
    uint32_t Crc() const { return static_cast<uint32_t>(crc_); }

private:
    const std::string& input_;
    size_t position_ = 0;
    uint64_t size_;
    uint16_t flags_;
    std::array<uint8_t, bk::kDecodeBlockSize + 1> buffer_{};
    uint32_t count_ = 0;
    // crc32 with a null buffer returns zlib's initial CRC value.
    uLong crc_ = crc32(0L, nullptr, 0);
    uint64_t written_ = 0;
};

struct TEntry {
    std::string name;
    uint16_t method = 0;
    uint16_t flags = 0;
    uint32_t crc = 0;
    uint64_t size = 0;
    std::string compressed;
};

// Bytes are combined least significant first: 0x50 0x4B 0x03 0x04 read with width 4 gives
// 0x04034b50. There is no bounds check, so the caller must keep offset + width within bytes.
uint32_t Little(const std::string& bytes, size_t offset, unsigned width) {
    uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        value |= uint32_t{static_cast<uint8_t>(bytes[offset + i])} << (8 * i);
    }
    return value;
}

// The legacy entries of an archive, found by walking its local headers from the start.
std::vector<TEntry> LegacyEntries(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<TEntry> entries;
    size_t offset = 0;
    // Checking for 30 bytes first keeps every fixed header read below in range. The walk stops at
    // the first position without a local header signature.
    while (offset + 30 <= bytes.size() && Little(bytes, offset, 4) == 0x04034b50) {
        TEntry entry;
        entry.flags = static_cast<uint16_t>(Little(bytes, offset + 6, 2));
        entry.method = static_cast<uint16_t>(Little(bytes, offset + 8, 2));
        entry.crc = Little(bytes, offset + 14, 4);
        const uint32_t compressedSize = Little(bytes, offset + 18, 4);
        entry.size = Little(bytes, offset + 22, 4);
        const size_t nameLength = Little(bytes, offset + 26, 2);
        const size_t data = offset + 30 + nameLength + Little(bytes, offset + 28, 2);
        // Break, not continue: without the sizes the next header's position cannot be found.
        if ((entry.flags & 0x0008) != 0 || data + compressedSize > bytes.size()) {
            break; // sizes in a data descriptor, or a cut archive: not for this measurement
        }
        entry.name = path + ":" + bytes.substr(offset + 30, nameLength);
        entry.compressed = bytes.substr(data, compressedSize);
        // Entries of other methods are still stepped over, so legacy entries after them are found.
        if (bk::IsLegacyMethod(entry.method)) {
            entries.push_back(std::move(entry));
        }
        offset = data + compressedSize;
    }
    return entries;
}

// Any method other than 1 to 5 prints as Implode.
const char* MethodName(uint16_t method) {
    switch (method) {
    case 1:
        return "1 Shrink";
    case 2:
        return "2 Reduce 1";
    case 3:
        return "3 Reduce 2";
    case 4:
        return "4 Reduce 3";
    case 5:
        return "5 Reduce 4";
    default:
        return "6 Implode";
    }
}

std::vector<std::string> DefaultArchives() {
    const std::string corpus = std::string(BK_TESTDATA_DIR) + "/zip/third_party/";
    std::vector<std::string> archives;
    for (const char* name : {"generated-legacy/shrink.zip",
                             "generated-legacy/shrink-fulltable.zip",
                             "generated-legacy/reduce1.zip",
                             "generated-legacy/reduce2.zip",
                             "generated-legacy/reduce3.zip",
                             "generated-legacy/reduce4.zip",
                             "generated-legacy/implode-4k-2trees.zip",
                             "generated-legacy/implode-4k-3trees.zip",
                             "generated-legacy/implode-8k-2trees.zip",
                             "generated-legacy/implode-8k-3trees.zip",
                             "sharpcompress/Zip.shrink.zip",
                             "sharpcompress/Zip.reduce1.zip",
                             "sharpcompress/Zip.reduce2.zip",
                             "sharpcompress/Zip.reduce3.zip",
                             "sharpcompress/Zip.reduce4.zip",
                             "sharpcompress/Zip.implode.zip",
                             "commons-compress/SHRUNK.ZIP",
                             "commons-compress/imploding-4Kdict-2trees.zip",
                             "commons-compress/imploding-8Kdict-3trees.zip",
                             "zip-rs/shrink.zip",
                             "zip-rs/reduce.zip",
                             "zip-rs/implode.zip"}) {
        archives.push_back(corpus + name);
    }
    return archives;
}

} // namespace

int main(int argc, char** argv) {
    // Every argument after the program name is an archive path.
    std::vector<std::string> archives(argv + 1, argv + argc);
    if (archives.empty()) {
        archives = DefaultArchives();
    }
    struct TTotal {
        uint64_t bytes = 0;
        double seconds = 0;
    };
    // std::map keeps the summary in ascending method order.
    std::map<uint16_t, TTotal> totals;
    bool allGood = true;
    std::printf("%-12s %10s %9s  %s\n", "method", "bytes", "MB/s", "entry");
    for (const std::string& archive : archives) {
        for (const TEntry& entry : LegacyEntries(archive)) {
            uint64_t rounds = 0;
            uint64_t bytes = 0;
            bool good = true;
            const double start = ProcessorSeconds();
            double seconds = 0;
            // The loop runs at least once, so even a slow entry is decoded and checked.
            do {
                TCountingChannel channel(entry.compressed, entry.size, entry.flags);
                bk::DecodeLegacyMethod(channel, entry.method);
                // Once one round fails, good stays false for the entry.
                good = good && channel.Written() == entry.size && channel.Crc() == entry.crc;
                bytes += channel.Written();
                ++rounds;
                seconds = ProcessorSeconds() - start;
            } while (seconds < 0.25);
            // The bytes column is one round's expected size, while the rate uses all rounds: 40
            // rounds of 1,000,000 bytes in 0.25 s print 160.0 MB/s.
            std::printf("%-12s %10llu %9.1f  %s%s\n", MethodName(entry.method),
                        static_cast<unsigned long long>(entry.size), bytes / seconds / 1e6,
                        entry.name.c_str(), good ? "" : "  CRC MISMATCH");
            allGood = allGood && good;
            // Bytes and seconds are summed over entries, so the per-method rate weights each entry
            // by its time, not an average of the printed rates.
            totals[entry.method].bytes += bytes;
            totals[entry.method].seconds += seconds;
        }
    }
    std::printf("\nper method (all entries together):\n");
    for (const auto& [method, total] : totals) {
        // Every entry adds at least 0.25 s, so a method present in totals never divides by zero.
        std::printf("%-12s %9.1f MB/s\n", MethodName(method), total.bytes / total.seconds / 1e6);
    }
    // The exit status is 1 if any entry gave the wrong size or CRC.
    return allGood ? 0 : 1;
}
