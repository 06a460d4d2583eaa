// One entry's data: read once, CRC-32 on the way, then stored or raw-deflated into the archive.
#include "zip/entry_compression.h"

#include <zlib.h>

#include <memory>

namespace bk {

// initialised guards deflateEnd. level records the level the stream was set up for, so Deflater
// can reuse the stream for the same level.
struct TCompressionWorkspace::TDeflateState {
    z_stream stream{};
    bool initialised = false;
    int level = 0;
    ~TDeflateState() {
        if (initialised) {
            deflateEnd(&stream);
        }
    }
};

// Two uninitialised buffers of kBlockSize bytes, allocated once per workspace and reused for every
// entry. The zlib stream is set up on the first Deflater call.
TCompressionWorkspace::TCompressionWorkspace()
    : input_(std::make_unique_for_overwrite<uint8_t[]>(kBlockSize)),
      output_(std::make_unique_for_overwrite<uint8_t[]>(kBlockSize)),
      deflate_(std::make_unique<TDeflateState>()) {}

TCompressionWorkspace::~TCompressionWorkspace() = default;

TCompressionWorkspace::TDeflateState& TCompressionWorkspace::Deflater(int level) {
    TDeflateState& state = *deflate_;
    // Same level: the stream is reset. Another level: the old stream is ended and a new one set
    // up. Either failure throws EZCompressionError.
    if (state.initialised && state.level == level) {
        // A reset stream writes exactly what a fresh one would, without new allocations.
        if (deflateReset(&state.stream) != Z_OK) {
            throw EZCompressionError("error");
        }
        return state;
    }
    if (state.initialised) {
        // Cleared before deflateEnd, so if the new setup below throws, the destructor does not end
        // the same stream twice.
        state.initialised = false;
        deflateEnd(&state.stream);
    }
    // Zeroed allocator fields make zlib use its default allocator.
    state.stream = z_stream{};
    // Window bits -15: a raw deflate stream, no zlib header or Adler-32 trailer.
    if (deflateInit2(&state.stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) < 0) {
        throw EZCompressionError("error");
    }
    state.initialised = true;
    state.level = level;
    return state;
}

// Without a caller's workspace the compressor creates and owns one. workspace_ refers to whichever
// is in use.
TEntryCompressor::TEntryCompressor(TStream& source, TStream& output, TEntryCompressionHost& host,
                                   TCompressionWorkspace* workspace)
    : source_(source), output_(output), host_(host),
      ownWorkspace_(workspace ? nullptr : std::make_unique<TCompressionWorkspace>()),
      workspace_(workspace ? *workspace : *ownWorkspace_) {}

uint16_t CompressionOptionFlags(int packLevel) {
    // Levels up to 2 give 0x0004, 8 and above give 0x0002, and 3 to 7 give 0. For example, level 9
    // gives 0x0002.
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
        // Zero or a negative count ends the block; a block of zero bytes means the source is done.
        if (n <= 0) {
            break;
        }
        count += static_cast<uint32_t>(n);
    }
    // Progress and CRC come only from blocks that hold bytes, so an empty file reports no progress
    // and keeps a CRC of 0.
    if (count == 0) {
        return 0;
    }
    fileBytesRead_ += count;
    // fileBytesRead_ is a running total: blocks of 4 and 3 bytes report (4, 4) and then (3, 7).
    host_.SourceBlockRead(count, fileBytesRead_);
    crc_ = static_cast<uint32_t>(crc32(crc_, buffer, count));
    return count;
}

void TEntryCompressor::WriteArchiveBlock(const uint8_t* buffer, uint32_t count) {
    const int32_t written = output_.Write(buffer, static_cast<int32_t>(count));
    // A negative result counts as short. ArchiveBlockWritten follows only if the host's
    // ArchiveWriteFellShort returns.
    if (written < 0 || static_cast<uint32_t>(written) < count) {
        host_.ArchiveWriteFellShort();
    }
    host_.ArchiveBlockWritten();
}

uint64_t TEntryCompressor::StoreEntryData() {
    // Each block is written as soon as it is read, so the compressed size equals the bytes read.
    uint8_t* buffer = workspace_.Input();
    uint64_t count = 0;
    for (;;) {
        const uint32_t n = ReadSourceBlock(buffer, kStoreBlockSize);
        if (n == 0) {
            break;
        }
        count += n;
        WriteArchiveBlock(buffer, n);
    }
    return count;
}

std::pair<uint64_t, uint64_t> TEntryCompressor::DeflateEntryData(int packLevel) {
    uint8_t* input = workspace_.Input();
    uint8_t* output = workspace_.Output();
    uint64_t written = 0;
    uint64_t read = 0;

    // The level is checked before the first read, so a bad level costs no I/O.
    z_stream& stream = workspace_.Deflater(packLevel).stream;
    // Both buffers are kBlockSize bytes long, so kDeflateBlockSize must not exceed it.
    stream.next_in = input;
    stream.avail_in = 0;
    stream.next_out = output;
    stream.avail_out = kDeflateBlockSize;

    int flush = Z_NO_FLUSH;
    int result = Z_OK;
    do {
        // A new block is read only once zlib has taken all the input and finishing has not begun.
        // An empty read switches to Z_FINISH, and no further reads follow.
        if (stream.avail_in == 0 && flush == Z_NO_FLUSH) {
            const uint32_t n = ReadSourceBlock(input, kDeflateBlockSize);
            read += n;
            stream.next_in = input;
            stream.avail_in = n;
            if (n == 0) {
                flush = Z_FINISH;
            }
        }
        result = deflate(&stream, flush);
        if (result < 0) {
            throw EZCompressionError("error");
        }
        // While finishing, output is drained on every pass, even when the buffer is only partly
        // filled. The loop runs until Z_STREAM_END. For an empty source, the first read gives 0,
        // and the few bytes of the final empty block are written once.
        if (stream.avail_out == 0 || flush == Z_FINISH) {
            const uint32_t pending = kDeflateBlockSize - stream.avail_out;
            if (pending > 0) {
                WriteArchiveBlock(output, pending);
                written += pending;
            }
            stream.next_out = output;
            stream.avail_out = kDeflateBlockSize;
        }
    } while (result != Z_STREAM_END);
    return {written, read};
}

TCompressedEntry TEntryCompressor::CompressEntryData(bool store, int packLevel) {
    // Reset per entry, so one compressor can serve several. 0 is crc32's starting value.
    crc_ = 0;
    fileBytesRead_ = 0;
    TCompressedEntry entry;
    if (store) {
        entry.uncompressedSize = StoreEntryData();
        entry.compressedSize = entry.uncompressedSize;
        // Method 0 is stored and method 8 is deflated, as ZIP numbers them.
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
