// Decoder of methods 2 to 5, Reduce: follower-set byte coding under a run-and-copy expander.
#include "zip/unreduce.h"

#include "zip/legacy_bit_reader.h"
#include "zip/legacy_output_window.h"

#include <array>
#include <cstdint>
#include <memory>

namespace bk {
namespace {

constexpr uint8_t kEscape = 144;
constexpr uint32_t kMinCopyLength = 3;

struct TFollowerSet {
    uint8_t count = 0;
    uint8_t indexBits = 0;
    std::array<uint8_t, 64> bytes{};
};

// Bits of an index into a set of `count` followers: enough for count - 1, at least one.
uint8_t IndexBits(uint32_t count) {
    uint8_t bits = 1;
    while ((uint32_t{1} << bits) < count) {
        ++bits;
    }
    return bits;
}

class TUnreducer {
public:
    TUnreducer(TDecodeChannel& channel, unsigned factor)
        : bits_(channel), window_(channel), factor_(factor),
          lengthMask_(static_cast<uint8_t>(0xFFu >> factor)) {}

    void Run() {
        if (ReadFollowerSets()) {
            Expand();
        }
        window_.Flush();
    }

private:
    // The sets come first, for the byte values 255 down to 0: a 6-bit count, then that many
    // 8-bit followers.
    bool ReadFollowerSets() {
        for (int value = 255; value >= 0; --value) {
            TFollowerSet& set = followers_[static_cast<size_t>(value)];
            uint32_t count = 0;
            if (!bits_.Read(6, count)) {
                return false;
            }
            set.count = static_cast<uint8_t>(count);
            set.indexBits = IndexBits(count);
            for (uint32_t i = 0; i < count; ++i) {
                uint32_t follower = 0;
                if (!bits_.Read(8, follower)) {
                    return false;
                }
                set.bytes[i] = static_cast<uint8_t>(follower);
            }
        }
        return true;
    }

    // The next byte of the inner stream: after a byte with followers, a 0 bit says "one of
    // them" and an index follows; otherwise the byte comes as 8 plain bits.
    bool NextByte(uint8_t& byte) {
        const TFollowerSet& set = followers_[lastByte_];
        uint32_t value = 0;
        if (set.count > 0) {
            uint32_t plain = 0;
            if (!bits_.Read(1, plain)) {
                return false;
            }
            if (plain == 0) {
                if (!bits_.Read(set.indexBits, value) || value >= set.count) {
                    return false;
                }
                byte = lastByte_ = set.bytes[value];
                return true;
            }
        }
        if (!bits_.Read(8, value)) {
            return false;
        }
        byte = lastByte_ = static_cast<uint8_t>(value);
        return true;
    }

    // The inner stream is literal bytes, with the escape byte 144 introducing either itself
    // (144, 0) or a copy: a length-and-distance byte, a length extension when the length
    // part is all ones, and the low byte of the distance.
    void Expand() {
        enum class TState { Literal, Escaped, LengthExtension, Distance };
        TState state = TState::Literal;
        uint8_t code = 0;
        uint32_t length = 0;
        uint8_t byte = 0;
        while (!window_.Full() && NextByte(byte)) {
            switch (state) {
            case TState::Literal:
                if (byte == kEscape) {
                    state = TState::Escaped;
                } else {
                    window_.Put(byte);
                }
                break;
            case TState::Escaped:
                if (byte == 0) {
                    window_.Put(kEscape);
                    state = TState::Literal;
                } else {
                    code = byte;
                    length = code & lengthMask_;
                    state = length == lengthMask_ ? TState::LengthExtension : TState::Distance;
                }
                break;
            case TState::LengthExtension:
                length += byte;
                state = TState::Distance;
                break;
            case TState::Distance: {
                uint32_t distance = ((uint32_t{code} >> (8 - factor_)) << 8) + byte + 1;
                window_.CopyMatch(distance, length + kMinCopyLength);
                state = TState::Literal;
                break;
            }
            }
        }
    }

    TLegacyBitReader bits_;
    TLegacyOutputWindow window_;
    unsigned factor_;
    uint8_t lengthMask_;
    uint8_t lastByte_ = 0;
    std::array<TFollowerSet, 256> followers_{};
};

} // namespace

void Unreduce(TDecodeChannel& channel, unsigned factor) {
    if (factor < 1 || factor > 4) {
        return;
    }
    auto unreducer = std::make_unique<TUnreducer>(channel, factor);
    unreducer->Run();
}

} // namespace bk
