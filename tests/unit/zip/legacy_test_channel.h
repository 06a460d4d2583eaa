// Test side of the decoder channel: compressed bytes from memory, decoded blocks into a string.
#pragma once

#include "zip/decode_channel.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace bk::test {

// Raised, like the extraction's own size check, when a block would pass the entry's size;
// nothing of that block is kept.
class EBlockPastSize : public std::runtime_error {
public:
    EBlockPastSize() : std::runtime_error("block passes the uncompressed size") {}
};

class TMemoryDecodeChannel : public TDecodeChannel {
public:
    // Flags default to 0, which the Shrink and Reduce tests rely on.
    TMemoryDecodeChannel(std::string compressed, uint64_t uncompressedSize, uint16_t flags = 0)
        : input_(std::move(compressed)), size_(uncompressedSize), flags_(flags) {}

    // Each failed pull increments pullsPastEnd_, which lets tests check that a decoder asks at
    // most once past the end of the input.
    bool PullByte(uint8_t& byte) override {
        if (position_ >= input_.size()) {
            ++pullsPastEnd_;
            return false;
        }
        byte = static_cast<uint8_t>(input_[position_++]);
        return true;
    }
    uint8_t* OutputBuffer() override { return buffer_.data(); }
    // Decoders write into OutputBuffer(), advance this count through the reference, and then call
    // EmitBlock.
    uint32_t& OutputCount() override { return count_; }
    void EmitBlock() override {
        // An empty emit does nothing, so a final call with nothing pending records no zero-length
        // block.
        if (count_ == 0) {
            return;
        }
        // The buffer has one spare byte, so a count of kDecodeBlockSize + 1 still lies inside it
        // and is reported here.
        if (count_ > kDecodeBlockSize) {
            throw std::logic_error("block larger than the output buffer");
        }
        // The check comes before the append, so a refused block leaves output_, blocks_ and count_
        // unchanged. For example, with size 2, "a" plus code 257 gives three bytes, the emit
        // throws, and Output() stays "".
        if (output_.size() + count_ > size_) {
            throw EBlockPastSize();
        }
        output_.append(reinterpret_cast<const char*>(buffer_.data()), count_);
        blocks_.push_back(count_);
        // The count is reset only after the block has been kept.
        count_ = 0;
    }
    uint64_t UncompressedSize() const override { return size_; }
    uint16_t Flags() const override { return flags_; }
    void ReportOutOfMemory() override { ++outOfMemoryReports_; }

    const std::string& Output() const { return output_; }
    const std::vector<uint32_t>& Blocks() const { return blocks_; }
    uint32_t PendingCount() const { return count_; }
    size_t BytesPulled() const { return position_; }
    unsigned PullsPastEnd() const { return pullsPastEnd_; }
    unsigned OutOfMemoryReports() const { return outOfMemoryReports_; }

private:
    std::string input_;
    size_t position_ = 0;
    unsigned pullsPastEnd_ = 0;
    uint64_t size_;
    uint16_t flags_;
    std::array<uint8_t, kDecodeBlockSize + 1> buffer_{};
    uint32_t count_ = 0;
    std::string output_;
    std::vector<uint32_t> blocks_;
    unsigned outOfMemoryReports_ = 0;
};

// Writes bits least significant first, as the legacy methods read them.
class TBitWriter {
public:
    // Bits fill each byte from bit 0 upward, and a new zero byte starts whenever bitCount_ reaches
    // a multiple of 8. For example, Put(1, 1).Put(2, 2) yields the single byte 0x05.
    TBitWriter& Put(uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            if (bitCount_ % 8 == 0) {
                bytes_.push_back('\0');
            }
            if ((value >> i) & 1) {
                bytes_.back() = static_cast<char>(bytes_.back() | (1 << (bitCount_ % 8)));
            }
            ++bitCount_;
        }
        return *this;
    }
    // The unused high bits of the last byte stay zero.
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    unsigned bitCount_ = 0;
};

} // namespace bk::test
