// One entry's data: read once, CRC-32 on the way, then stored or raw-deflated into the archive.
#include "zip/entry_compression.h"

#include <zlib.h>

#include <memory>

namespace bk {

namespace {

// Deflate's state released on every path, including a throw from a write in between.
class TDeflater {
public:
    explicit TDeflater(int level) {
        // Window bits -15: a raw deflate stream, no zlib header or Adler-32 trailer.
        if (deflateInit2(&stream_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) < 0) {
            throw EZCompressionError("error");
        }
        initialised_ = true;
    }
    ~TDeflater() {
        if (initialised_) {
            deflateEnd(&stream_);
        }
    }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    z_stream& Stream() { return stream_; }
    void End() {
        initialised_ = false;
        // Z_DATA_ERROR here means deflate was not finished: a fault of ours, reported as zlib's.
        if (deflateEnd(&stream_) < 0) {
            throw EZCompressionError("error");
        }
    }

private:
    z_stream stream_{};
    bool initialised_ = false;
};

} // namespace

uint16_t CompressionOptionFlags(int packLevel) {
    if (packLevel <= 2) {
        return 0x0004;
    }
    if (packLevel >= 8) {
        return 0x0002;
    }
    return 0;
}

uint32_t TEntryCompressor::ReadSourceBlock(uint8_t* buffer, uint32_t capacity) {
    uint32_t count = 0;
    // A buffered file stream may hand over less than asked before its end: fill the block.
    while (count < capacity) {
        const int32_t n = source_.Read(buffer + count, static_cast<int32_t>(capacity - count));
        if (n <= 0) {
            break;
        }
        count += static_cast<uint32_t>(n);
    }
    if (count == 0) {
        return 0;
    }
    fileBytesRead_ += count;
    host_.SourceBlockRead(count, fileBytesRead_);
    crc_ = static_cast<uint32_t>(crc32(crc_, buffer, count));
    return count;
}

void TEntryCompressor::WriteArchiveBlock(const uint8_t* buffer, uint32_t count) {
    const int32_t written = output_.Write(buffer, static_cast<int32_t>(count));
    if (written < 0 || static_cast<uint32_t>(written) < count) {
        host_.ArchiveWriteFellShort();
    }
    host_.ArchiveBlockWritten();
}

uint64_t TEntryCompressor::StoreEntryData() {
    const auto buffer = std::make_unique<uint8_t[]>(kStoreBlockSize);
    uint64_t count = 0;
    for (;;) {
        const uint32_t n = ReadSourceBlock(buffer.get(), kStoreBlockSize);
        if (n == 0) {
            break;
        }
        count += n;
        WriteArchiveBlock(buffer.get(), n);
    }
    return count;
}

std::pair<uint64_t, uint64_t> TEntryCompressor::DeflateEntryData(int packLevel) {
    const auto input = std::make_unique<uint8_t[]>(kDeflateBlockSize);
    const auto output = std::make_unique<uint8_t[]>(kDeflateBlockSize);
    uint64_t written = 0;
    uint64_t read = 0;

    // The level is checked before the first read, so a bad level costs no I/O.
    TDeflater deflater(packLevel);
    z_stream& stream = deflater.Stream();
    stream.next_out = output.get();
    stream.avail_out = kDeflateBlockSize;

    int flush = Z_NO_FLUSH;
    int result = Z_OK;
    do {
        if (stream.avail_in == 0 && flush == Z_NO_FLUSH) {
            const uint32_t n = ReadSourceBlock(input.get(), kDeflateBlockSize);
            read += n;
            stream.next_in = input.get();
            stream.avail_in = n;
            if (n == 0) {
                flush = Z_FINISH;
            }
        }
        result = deflate(&stream, flush);
        if (result < 0) {
            throw EZCompressionError("error");
        }
        if (stream.avail_out == 0 || flush == Z_FINISH) {
            const uint32_t pending = kDeflateBlockSize - stream.avail_out;
            if (pending > 0) {
                WriteArchiveBlock(output.get(), pending);
                written += pending;
            }
            stream.next_out = output.get();
            stream.avail_out = kDeflateBlockSize;
        }
    } while (result != Z_STREAM_END);
    deflater.End();
    return {written, read};
}

TCompressedEntry TEntryCompressor::CompressEntryData(bool store, int packLevel) {
    crc_ = 0;
    fileBytesRead_ = 0;
    TCompressedEntry entry;
    if (store) {
        entry.uncompressedSize = StoreEntryData();
        entry.compressedSize = entry.uncompressedSize;
        entry.method = 0;
    } else {
        const auto [written, read] = DeflateEntryData(packLevel);
        entry.compressedSize = written;
        entry.uncompressedSize = read;
        entry.method = 8;
    }
    entry.crc32 = crc_;
    return entry;
}

} // namespace bk
