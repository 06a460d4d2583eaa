// What a decoder of an entry's data needs from the extraction: compressed bytes in, blocks out.
#pragma once

#include <cstdint>

namespace bk {

// Decoded bytes leave in blocks of at most this many bytes.
constexpr uint32_t kDecodeBlockSize = 32768;

// The extraction implements this once per operation; the decoders of the older methods
// (Shrink, Reduce, Implode) read and write only through it, so size checks, CRC-32 and
// progress happen in one place for every method.
class TDecodeChannel {
public:
    virtual ~TDecodeChannel() = default;

    // The next compressed byte of the entry; false once the entry has none left.
    virtual bool PullByte(uint8_t& byte) = 0;

    // The output buffer holds kDecodeBlockSize bytes; a decoder fills it from the start,
    // keeps the count in OutputCount() and calls EmitBlock when it is full and at its end.
    // EmitBlock writes the block out, checks the size, updates the CRC and resets the count.
    virtual uint8_t* OutputBuffer() = 0;
    virtual uint32_t& OutputCount() = 0;
    virtual void EmitBlock() = 0;

    // The entry's uncompressed size and general purpose flags, as the directory gives them.
    virtual uint64_t UncompressedSize() const = 0;
    virtual uint16_t Flags() const = 0;

    // A decoding table could not be allocated: the user is told, the method then ends.
    virtual void ReportOutOfMemory() = 0;
};

} // namespace bk
