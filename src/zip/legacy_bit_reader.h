// Bit input of the older methods (Shrink, Reduce, Implode): least significant bit first.
#pragma once

#include "zip/decode_channel.h"

#include <cstdint>

namespace bk {

// The bit buffer is topped up eight bits at a time from the channel. Once the entry has no
// compressed bytes left, a request for more bits than are buffered fails, and the decoders
// take that as the end of their input: a cut stream ends decoding instead of spinning.
class TLegacyBitReader {
public:
    explicit TLegacyBitReader(TDecodeChannel& channel) : channel_(channel) {}

    // Takes `count` bits (at most 24) into `value`; false when the input ran out first.
    bool Read(unsigned count, uint32_t& value) {
        if (!Fill(count)) {
            return false;
        }
        value = buffer_ & ((uint32_t{1} << count) - 1);
        Drop(count);
        return true;
    }

    // Makes `count` bits (at most 24) available; false when the input runs out first, in
    // which case what could be read stays buffered.
    bool Fill(unsigned count) {
        while (bitCount_ < count) {
            uint8_t byte = 0;
            if (exhausted_ || !channel_.PullByte(byte)) {
                exhausted_ = true;
                return false;
            }
            buffer_ |= uint32_t{byte} << bitCount_;
            bitCount_ += 8;
        }
        return true;
    }

    // The buffered bits, the ones not read yet as zeros; for table look-ups whose code length
    // is checked against BitCount() before Drop.
    uint32_t Peek() const { return buffer_; }
    unsigned BitCount() const { return bitCount_; }
    void Drop(unsigned count) {
        buffer_ >>= count;
        bitCount_ -= count;
    }

private:
    TDecodeChannel& channel_;
    uint32_t buffer_ = 0;
    unsigned bitCount_ = 0;
    // Set by the first failed pull: the channel is not asked again.
    bool exhausted_ = false;
};

} // namespace bk
