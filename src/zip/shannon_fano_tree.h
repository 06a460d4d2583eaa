// The Shannon-Fano code trees of Implode: read from their run-length description, then decoded.
#pragma once

#include "zip/legacy_bit_reader.h"

#include <cstdint>
#include <vector>

namespace bk {

class TShannonFanoTree {
public:
    // Reads a tree of `symbolCount` symbols (256 or 64): one byte giving the number of
    // description bytes less one, then per byte a bit length less one (low nibble) for a run
    // of symbols (high nibble, less one). False when the description is cut short, does not
    // add up to `symbolCount` lengths, or gives lengths no prefix code can have. Throws
    // std::bad_alloc when its decoding table cannot be allocated.
    bool Read(TLegacyBitReader& bits, uint32_t symbolCount);

    // Decodes one symbol; false when the input ran out or the bits are no code of the tree.
    bool Decode(TLegacyBitReader& bits, uint32_t& symbol) const {
        bits.Fill(maxLength_);
        uint16_t entry = table_[bits.Peek() & tableMask_];
        unsigned length = entry >> kLengthShift;
        if (length == 0 || length > bits.BitCount()) {
            return false;
        }
        bits.Drop(length);
        symbol = entry & kSymbolMask;
        return true;
    }

private:
    static constexpr unsigned kLengthShift = 8;
    static constexpr uint16_t kSymbolMask = 0xFF;

    bool Build(const std::vector<uint8_t>& lengths);

    // Indexed by the next maxLength_ input bits; each entry holds the symbol and its code
    // length, or 0 for bits that start no code.
    std::vector<uint16_t> table_;
    uint32_t tableMask_ = 0;
    unsigned maxLength_ = 0;
};

} // namespace bk
