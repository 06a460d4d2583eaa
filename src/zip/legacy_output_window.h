// Decoded output of the older methods: a 32 KiB history that goes to the channel in blocks.
#pragma once

#include "zip/decode_channel.h"

#include <array>
#include <cstdint>

namespace bk {

// The history has exactly the size of one output block, so a block is complete whenever the
// write position wraps, and it stays readable for back-references after it has been emitted.
// Every decoder's distances (Reduce 4 KiB, Implode 8 KiB) fit inside it. The history starts
// zeroed, so a distance reaching before the first byte of the entry copies zeros.
//
// The window also keeps the count against the entry's uncompressed size: Limit() bytes can
// still be put, and the decoders never ask for more, so nothing is produced past the size.
class TLegacyOutputWindow {
public:
    explicit TLegacyOutputWindow(TDecodeChannel& channel);

    bool Full() const { return produced_ >= limit_; }
    uint64_t Remaining() const { return limit_ - produced_; }

    // Appends one byte; the caller has checked Full().
    void Put(uint8_t byte) {
        history_[position_] = byte;
        position_ = (position_ + 1) & kMask;
        ++produced_;
        if (position_ == 0) {
            EmitHistory(kDecodeBlockSize);
        }
    }

    // Appends `length` bytes copied from `distance` bytes back (1 to 32 768), stopping at the
    // size limit. Overlapping copies repeat the pattern, as LZ77 needs.
    void CopyMatch(uint32_t distance, uint64_t length);

    // Emits what is waiting; the decoders call it once at their end.
    void Flush();

private:
    static constexpr uint32_t kMask = kDecodeBlockSize - 1;
    // Emits the history from the last emitted byte up to `end` (at most the block size).
    void EmitHistory(uint32_t end);

    TDecodeChannel& channel_;
    std::array<uint8_t, kDecodeBlockSize> history_{};
    uint32_t position_ = 0;
    uint32_t emittedUpTo_ = 0;
    uint64_t produced_ = 0;
    uint64_t limit_;
};

} // namespace bk
