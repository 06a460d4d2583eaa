// Moves one source file's bytes into the archive being written: CRC-32, deflate or store, progress.
#pragma once

#include "platform/stream.h"
#include "zip/zip_exceptions.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace bk {

// What the writer learns about an entry once its data is in the archive.
struct TCompressedEntry {
    uint16_t method = 8;           // 0 stored, 8 deflated
    uint32_t crc32 = 0;            // of the bytes actually read
    uint64_t compressedSize = 0;   // bytes written to the archive
    uint64_t uncompressedSize = 0; // bytes actually read from the source
};

// The compression option bits of the general purpose flags: they follow the level alone.
uint16_t CompressionOptionFlags(int packLevel);

// The writer's side of one entry's compression: progress, message pumping, write failures.
class TEntryCompressionHost {
public:
    virtual ~TEntryCompressionHost() = default;
    // count bytes were just read from the source; fileBytesRead includes them.
    virtual void SourceBlockRead(uint32_t count, uint64_t fileBytesRead) = 0;
    // A block reached the archive; the window gets its turn.
    virtual void ArchiveBlockWritten() = 0;
    // The archive took fewer bytes than given: raises the writer's out-of-room error.
    [[noreturn]] virtual void ArchiveWriteFellShort() = 0;
};

// What compressing one entry after another can keep between entries: the block buffers and
// zlib's deflate state. One per archive written, so that entries cost no allocation: freeing
// and allocating them anew for each file cost fresh pages from the system every time.
class TCompressionWorkspace {
public:
    static constexpr uint32_t kBlockSize = 0xFFFF;

    TCompressionWorkspace();
    ~TCompressionWorkspace();
    TCompressionWorkspace(const TCompressionWorkspace&) = delete;
    TCompressionWorkspace& operator=(const TCompressionWorkspace&) = delete;

    uint8_t* Input() { return input_.get(); }
    uint8_t* Output() { return output_.get(); }
    // The deflate state at level, ready for a new raw deflate stream (whatever became of the
    // last one); raises EZCompressionError when zlib refuses the level.
    struct TDeflateState;
    TDeflateState& Deflater(int level);

private:
    std::unique_ptr<uint8_t[]> input_;
    std::unique_ptr<uint8_t[]> output_;
    std::unique_ptr<TDeflateState> deflate_;
};

class TEntryCompressor {
public:
    static constexpr uint32_t kDeflateBlockSize = TCompressionWorkspace::kBlockSize;
    static constexpr uint32_t kStoreBlockSize = 32768;

    // Without a workspace the compressor makes its own for this entry.
    TEntryCompressor(TStream& source, TStream& output, TEntryCompressionHost& host,
                     TCompressionWorkspace* workspace = nullptr);

    // Reads the source from where it stands to its end and writes it stored (store) or as a
    // raw deflate stream at packLevel; returns method, CRC-32 and both sizes.
    TCompressedEntry CompressEntryData(bool store, int packLevel);

    uint32_t ReadSourceBlock(uint8_t* buffer, uint32_t capacity);
    void WriteArchiveBlock(const uint8_t* buffer, uint32_t count);
    uint64_t StoreEntryData();
    // Returns (bytes written, bytes read).
    std::pair<uint64_t, uint64_t> DeflateEntryData(int packLevel);

private:
    TStream& source_;
    TStream& output_;
    TEntryCompressionHost& host_;
    std::unique_ptr<TCompressionWorkspace> ownWorkspace_;
    TCompressionWorkspace& workspace_;
    uint32_t crc_ = 0; // zlib's running form: complemented in and out by crc32()
    uint64_t fileBytesRead_ = 0;
};

} // namespace bk
