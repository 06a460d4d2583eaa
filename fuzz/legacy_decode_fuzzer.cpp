// Fuzzes the Shrink, Reduce and Implode decoders with arbitrary streams, sizes and flags.
//
// Input: byte 0 picks the method (1 to 6) and the Implode flags, bytes 1-3 the uncompressed
// size (below 256 KiB), the rest is the compressed stream. Every decode must end, stay within the
// size and (Reduce, Implode) raise nothing.
#include "zip/legacy_decoders.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

struct EPastSize : std::runtime_error {
    EPastSize() : std::runtime_error("past size") {}
};

class TFuzzChannel : public bk::TDecodeChannel {
public:
    TFuzzChannel(const uint8_t* data, size_t size, uint64_t uncompressed, uint16_t flags)
        : data_(data), size_(size), uncompressed_(uncompressed), flags_(flags) {}
    bool PullByte(uint8_t& byte) override {
        if (position_ >= size_) {
            if (++pullsPastEnd_ > 1) {
                std::abort(); // asked again after the input ended
            }
            return false;
        }
        byte = data_[position_++];
        return true;
    }
    uint8_t* OutputBuffer() override { return buffer_.data(); }
    uint32_t& OutputCount() override { return count_; }
    void EmitBlock() override {
        if (count_ > bk::kDecodeBlockSize) {
            std::abort();
        }
        if (written_ + count_ > uncompressed_) {
            throw EPastSize();
        }
        written_ += count_;
        count_ = 0;
    }
    uint64_t UncompressedSize() const override { return uncompressed_; }
    uint16_t Flags() const override { return flags_; }
    void ReportOutOfMemory() override {}

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    unsigned pullsPastEnd_ = 0;
    uint64_t uncompressed_;
    uint16_t flags_;
    std::array<uint8_t, bk::kDecodeBlockSize + 1> buffer_{};
    uint32_t count_ = 0;
    uint64_t written_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    const uint16_t method = static_cast<uint16_t>(1 + data[0] % 6);
    const uint16_t flags = static_cast<uint16_t>((data[0] >> 3) & 0x6);
    const uint64_t uncompressed =
        (uint64_t{data[1]} | uint64_t{data[2]} << 8 | uint64_t{data[3]} << 16) % (1u << 18);
    TFuzzChannel channel(data + 4, size - 4, uncompressed, flags);
    try {
        bk::DecodeLegacyMethod(channel, method);
    } catch (const EPastSize&) {
        if (method != 1) {
            std::abort(); // only Shrink decodes until its input ends
        }
    }
    return 0;
}
