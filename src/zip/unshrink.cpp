// Decoder of method 1, Shrink: LZW with 9- to 13-bit codes and partial clearing.
#include "zip/unshrink.h"

#include "zip/legacy_bit_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace bk {
namespace {

constexpr unsigned kInitialCodeBits = 9;
constexpr unsigned kMaxCodeBits = 13;
constexpr uint32_t kTableSize = uint32_t{1} << kMaxCodeBits;
constexpr uint32_t kControlCode = 256;
constexpr uint32_t kFirstFreeCode = 257;
constexpr uint32_t kWidenCodes = 1;
constexpr uint32_t kPartialClear = 2;
constexpr int16_t kFree = -1;
constexpr uint32_t kNoCode = kTableSize;

// The decompressor runs one code behind the compressor: the node "previous string + first
// byte of this one" is added when this code arrives, at the lowest free code. A partial clear
// therefore sees the table without that node, and the node goes in after the clear even when
// the clear has just freed its prefix. PKZIP's streams with partial clears decode this way.
class TUnshrinker {
public:
    explicit TUnshrinker(TDecodeChannel& channel)
        : channel_(channel), bits_(channel), output_(channel.OutputBuffer()),
          outputCount_(channel.OutputCount()) {
        prefix_.fill(kFree);
        for (uint32_t literal = 0; literal < 256; ++literal) {
            suffix_[literal] = static_cast<uint8_t>(literal);
        }
    }

    void Run() {
        unsigned codeBits = kInitialCodeBits;
        uint32_t code = 0;
        uint32_t previous = kNoCode;
        while (bits_.Read(codeBits, code)) {
            if (code == kControlCode) {
                uint32_t control = 0;
                if (!bits_.Read(codeBits, control)) {
                    break;
                }
                if (control == kWidenCodes && codeBits < kMaxCodeBits) {
                    ++codeBits;
                } else if (control == kPartialClear) {
                    ClearLeaves();
                } else {
                    break;
                }
                continue;
            }
            if (Known(code)) {
                if (!Expand(code)) {
                    break;
                }
                if (previous != kNoCode) {
                    AddNode(previous, string_[stringStart_]);
                }
            } else if (code == nextFree_ && previous != kNoCode) {
                // The node being added right now: the previous string followed by its own
                // first byte.
                if (!Expand(previous)) {
                    break;
                }
                AddNode(previous, string_[stringStart_]);
                if (!Expand(code)) {
                    break;
                }
            } else {
                break;
            }
            Output();
            previous = code;
        }
        if (outputCount_ > 0) {
            channel_.EmitBlock();
        }
    }

private:
    bool Known(uint32_t code) const {
        return code < kControlCode || (code < kTableSize && prefix_[code] != kFree);
    }

    // Spells the string of `code` backwards from the end of the string buffer, so it ends up
    // in reading order. Bounded by the table size, so a corrupt table cannot make it loop.
    bool Expand(uint32_t code) {
        stringStart_ = kTableSize;
        while (code >= kControlCode) {
            if (stringStart_ == 1 || prefix_[code] == kFree) {
                return false;
            }
            string_[--stringStart_] = suffix_[code];
            code = static_cast<uint32_t>(prefix_[code]);
        }
        string_[--stringStart_] = static_cast<uint8_t>(code);
        return true;
    }

    void Output() {
        uint32_t from = stringStart_;
        while (from < kTableSize) {
            const uint32_t run = std::min(kTableSize - from, kDecodeBlockSize - outputCount_);
            std::memcpy(output_ + outputCount_, &string_[from], run);
            outputCount_ += run;
            from += run;
            if (outputCount_ == kDecodeBlockSize) {
                channel_.EmitBlock();
            }
        }
    }

    void AddNode(uint32_t prefix, uint8_t suffix) {
        if (nextFree_ == kTableSize) {
            return;
        }
        prefix_[nextFree_] = static_cast<int16_t>(prefix);
        suffix_[nextFree_] = suffix;
        FindNextFree(nextFree_ + 1);
    }

    void FindNextFree(uint32_t from) {
        nextFree_ = from;
        while (nextFree_ < kTableSize && prefix_[nextFree_] != kFree) {
            ++nextFree_;
        }
    }

    // Frees every node no other node extends; new nodes then fill the lowest free codes.
    void ClearLeaves() {
        std::array<bool, kTableSize> hasChild{};
        for (uint32_t node = kFirstFreeCode; node < kTableSize; ++node) {
            if (prefix_[node] != kFree) {
                hasChild[static_cast<uint32_t>(prefix_[node])] = true;
            }
        }
        for (uint32_t node = kFirstFreeCode; node < kTableSize; ++node) {
            if (!hasChild[node]) {
                prefix_[node] = kFree;
            }
        }
        FindNextFree(kFirstFreeCode);
    }

    TDecodeChannel& channel_;
    TLegacyBitReader bits_;
    uint8_t* output_;
    uint32_t& outputCount_;
    std::array<int16_t, kTableSize> prefix_;
    std::array<uint8_t, kTableSize> suffix_{};
    // Room for the longest string, a literal and 7 935 nodes.
    std::array<uint8_t, kTableSize> string_{};
    uint32_t stringStart_ = 0;
    uint32_t nextFree_ = kFirstFreeCode;
};

} // namespace

void Unshrink(TDecodeChannel& channel) {
    // The tables are some 40 KiB: kept off the stack.
    auto unshrinker = std::make_unique<TUnshrinker>(channel);
    unshrinker->Run();
}

} // namespace bk
