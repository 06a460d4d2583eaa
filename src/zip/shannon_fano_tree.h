// The Shannon-Fano code trees of Implode: read from their run-length description, then decoded.
#pragma once

#include "zip/legacy_bit_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bk {

class TShannonFanoTree {
public:
    // Reads a tree of `symbolCount` symbols (at most 256): one byte giving the number of
    // description bytes less one, then per byte a bit length less one (low nibble) for a run
    // of symbols (high nibble, less one). False when the description is cut short, does not
    // add up to `symbolCount` lengths, or gives lengths no prefix code can have. Throws
    // std::bad_alloc when its decoding table cannot be allocated.
    bool Read(TLegacyBitReader& bits, uint32_t symbolCount);

    // Decodes one symbol; false when the input ran out or the bits are no code of the tree.
    bool Decode(TLegacyBitReader& bits, uint32_t& symbol) const {
        bits.Fill(kMaxCodeLength);
        const uint16_t entry = table_[bits.Peek() & kTableMask];
        const unsigned length = entry >> kLengthShift;
        if (length == 0 || length > bits.BitCount()) {
            return entry == kLongCode && DecodeLong(bits, symbol);
        }
        bits.Drop(length);
        symbol = entry & kSymbolMask;
        return true;
    }

private:
    static constexpr unsigned kMaxCodeLength = 16;
    // Codes up to this length decode with one look-up; longer (rare) ones length by length.
    static constexpr unsigned kTableBits = 10;
    static constexpr uint32_t kTableMask = (uint32_t{1} << kTableBits) - 1;
    static constexpr unsigned kLengthShift = 8;
    static constexpr uint16_t kSymbolMask = 0xFF;
    static constexpr uint16_t kLongCode = 0xFFFF;

    bool Build(const std::vector<uint8_t>& lengths);
    bool DecodeLong(TLegacyBitReader& bits, uint32_t& symbol) const;

    // Indexed by the next kTableBits input bits: symbol and code length, kLongCode where a
    // longer code starts, 0 for bits that start no code.
    std::array<uint16_t, std::size_t{1} << kTableBits> table_{};
    // The codes of one length are consecutive values; per length, the first value, how many
    // there are and where their symbols start in symbolsByCode_.
    std::array<uint32_t, kMaxCodeLength + 1> firstCode_{};
    std::array<uint32_t, kMaxCodeLength + 1> codeCount_{};
    std::array<uint32_t, kMaxCodeLength + 1> firstIndex_{};
    std::vector<uint8_t> symbolsByCode_;
};

} // namespace bk
