// Decoder of method 6, Implode: LZ77 over a 4 or 8 KiB dictionary with Shannon-Fano trees.
#include "zip/explode.h"

#include "zip/legacy_bit_reader.h"
#include "zip/legacy_output_window.h"
#include "zip/shannon_fano_tree.h"

#include <cstdint>
#include <memory>
#include <new>

namespace bk {
namespace {

constexpr uint16_t kLargeDictionaryFlag = 0x0002;
constexpr uint16_t kLiteralTreeFlag = 0x0004;
constexpr uint32_t kLiteralSymbols = 256;
constexpr uint32_t kLengthSymbols = 64;
constexpr uint32_t kDistanceSymbols = 64;
constexpr uint32_t kLengthNeedsExtraByte = 63;

class TExploder {
public:
    explicit TExploder(TDecodeChannel& channel)
        : bits_(channel), window_(channel),
          hasLiteralTree_((channel.Flags() & kLiteralTreeFlag) != 0),
          distanceLowBits_((channel.Flags() & kLargeDictionaryFlag) != 0 ? 7 : 6),
          // Without a literal tree a match of two bytes already pays off.
          minMatchLength_(hasLiteralTree_ ? 3 : 2) {}

    // Returns false when a decoding table could not be allocated.
    bool Run() {
        bool treesRead = false;
        try {
            treesRead = ReadTrees();
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (treesRead) {
            Decode();
        }
        window_.Flush();
        return true;
    }

private:
    // The trees come first, in the order literals (when present), lengths, distances.
    bool ReadTrees() {
        return (!hasLiteralTree_ || literals_.Read(bits_, kLiteralSymbols)) &&
               lengths_.Read(bits_, kLengthSymbols) && distances_.Read(bits_, kDistanceSymbols);
    }

    // A 1 bit starts a literal, a 0 bit a match: the distance's low bits plain, its high six
    // bits and the length through their trees, the largest length followed by a plain byte.
    void Decode() {
        uint32_t value = 0;
        while (!window_.Full()) {
            if (!bits_.Read(1, value)) {
                return;
            }
            if (value == 1) {
                if (hasLiteralTree_ ? !literals_.Decode(bits_, value) : !bits_.Read(8, value)) {
                    return;
                }
                window_.Put(static_cast<uint8_t>(value));
                continue;
            }
            uint32_t low = 0;
            uint32_t high = 0;
            uint32_t length = 0;
            if (!bits_.Read(distanceLowBits_, low) || !distances_.Decode(bits_, high) ||
                !lengths_.Decode(bits_, length)) {
                return;
            }
            if (length == kLengthNeedsExtraByte) {
                if (!bits_.Read(8, value)) {
                    return;
                }
                length += value;
            }
            window_.CopyMatch(((high << distanceLowBits_) | low) + 1, length + minMatchLength_);
        }
    }

    TLegacyBitReader bits_;
    TLegacyOutputWindow window_;
    bool hasLiteralTree_;
    unsigned distanceLowBits_;
    uint32_t minMatchLength_;
    TShannonFanoTree literals_;
    TShannonFanoTree lengths_;
    TShannonFanoTree distances_;
};

} // namespace

void Explode(TDecodeChannel& channel) {
    std::unique_ptr<TExploder> exploder;
    try {
        exploder = std::make_unique<TExploder>(channel);
    } catch (const std::bad_alloc&) {
        channel.ReportOutOfMemory();
        return;
    }
    if (!exploder->Run()) {
        channel.ReportOutOfMemory();
    }
}

} // namespace bk
