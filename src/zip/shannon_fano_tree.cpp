// The Shannon-Fano code trees of Implode: read from their run-length description, then decoded.
#include "zip/shannon_fano_tree.h"

#include <algorithm>

namespace bk {
namespace {

uint32_t ReverseBits(uint32_t value, unsigned count) {
    uint32_t reversed = 0;
    for (unsigned i = 0; i < count; ++i) {
        reversed = (reversed << 1) | ((value >> i) & 1);
    }
    return reversed;
}

} // namespace

bool TShannonFanoTree::Read(TLegacyBitReader& bits, uint32_t symbolCount) {
    uint32_t descriptionBytes = 0;
    if (!bits.Read(8, descriptionBytes)) {
        return false;
    }
    std::vector<uint8_t> lengths;
    lengths.reserve(symbolCount);
    for (uint32_t i = 0; i <= descriptionBytes; ++i) {
        uint32_t run = 0;
        if (!bits.Read(8, run)) {
            return false;
        }
        const uint32_t repeat = (run >> 4) + 1;
        if (lengths.size() + repeat > symbolCount) {
            return false;
        }
        lengths.insert(lengths.end(), repeat, static_cast<uint8_t>((run & 0x0F) + 1));
    }
    return lengths.size() == symbolCount && Build(lengths);
}

// Codes are handed out from the longest length to the shortest, starting at 0 in a 16-bit
// space: each code is the previous one plus the previous length's share 2^(16 - length).
// Equal lengths keep symbol order, so within a length the highest symbol gets the lowest
// code; a code's bits arrive most significant first. The codes form a prefix code exactly
// when each one is a multiple of its own share and the shares fit the space; any other
// description builds no tree.
bool TShannonFanoTree::Build(const std::vector<uint8_t>& lengths) {
    symbolsByCode_.resize(lengths.size());
    for (uint32_t i = 0; i < lengths.size(); ++i) {
        symbolsByCode_[i] = static_cast<uint8_t>(i);
    }
    std::stable_sort(symbolsByCode_.begin(), symbolsByCode_.end(),
                     [&](uint8_t a, uint8_t b) { return lengths[a] < lengths[b]; });
    std::reverse(symbolsByCode_.begin(), symbolsByCode_.end());

    table_.fill(0);
    codeCount_.fill(0);
    uint32_t code = 0;
    uint32_t share = 0;
    for (uint32_t index = 0; index < symbolsByCode_.size(); ++index) {
        const uint32_t symbol = symbolsByCode_[index];
        const unsigned length = lengths[symbol];
        code += share;
        share = uint32_t{1} << (kMaxCodeLength - length);
        if (code % share != 0 || code + share > (uint32_t{1} << kMaxCodeLength)) {
            return false;
        }
        const uint32_t value = code >> (kMaxCodeLength - length);
        if (codeCount_[length]++ == 0) {
            firstCode_[length] = value;
            firstIndex_[length] = index;
        }
        if (length <= kTableBits) {
            const uint16_t entry = static_cast<uint16_t>((length << kLengthShift) | symbol);
            for (uint32_t slot = ReverseBits(value, length); slot <= kTableMask;
                 slot += uint32_t{1} << length) {
                table_[slot] = entry;
            }
        } else {
            table_[ReverseBits(value >> (length - kTableBits), kTableBits)] = kLongCode;
        }
    }
    return true;
}

// A code longer than the table: its bits are taken one by one, most significant first,
// until they name a code of that length.
bool TShannonFanoTree::DecodeLong(TLegacyBitReader& bits, uint32_t& symbol) const {
    const uint32_t available = bits.Peek();
    uint32_t value = 0;
    for (unsigned length = 1; length <= kMaxCodeLength && length <= bits.BitCount(); ++length) {
        value = (value << 1) | ((available >> (length - 1)) & 1);
        if (codeCount_[length] != 0 && value >= firstCode_[length] &&
            value - firstCode_[length] < codeCount_[length]) {
            symbol = symbolsByCode_[firstIndex_[length] + value - firstCode_[length]];
            bits.Drop(length);
            return true;
        }
    }
    return false;
}

} // namespace bk
