// The Shannon-Fano code trees of Implode: read from their run-length description, then decoded.
#include "zip/shannon_fano_tree.h"

#include <algorithm>

namespace bk {
namespace {

constexpr unsigned kMaxCodeLength = 16;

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
        uint32_t repeat = (run >> 4) + 1;
        if (lengths.size() + repeat > symbolCount) {
            return false;
        }
        lengths.insert(lengths.end(), repeat, static_cast<uint8_t>((run & 0x0F) + 1));
    }
    return lengths.size() == symbolCount && Build(lengths);
}

// Codes are handed out from the longest length to the shortest, starting at 0 in a 16-bit
// space: each code is the previous one plus the previous length's share 2^(16 - length).
// Equal lengths keep symbol order, and a code's bits arrive most significant first. A
// description whose shares overflow the space or whose codes collide builds no tree.
bool TShannonFanoTree::Build(const std::vector<uint8_t>& lengths) {
    std::vector<uint32_t> order(lengths.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return lengths[a] < lengths[b]; });

    maxLength_ = *std::max_element(lengths.begin(), lengths.end());
    table_.assign(size_t{1} << maxLength_, 0);
    tableMask_ = (uint32_t{1} << maxLength_) - 1;

    uint32_t code = 0;
    uint32_t share = 0;
    unsigned lastLength = 0;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        uint32_t symbol = *it;
        unsigned length = lengths[symbol];
        code += share;
        if (code >= (uint32_t{1} << kMaxCodeLength)) {
            return false;
        }
        if (length != lastLength) {
            lastLength = length;
            share = uint32_t{1} << (kMaxCodeLength - length);
        }
        uint32_t first = ReverseBits(code >> (kMaxCodeLength - length), length);
        uint16_t entry = static_cast<uint16_t>((length << kLengthShift) | symbol);
        for (uint32_t index = first; index <= tableMask_; index += uint32_t{1} << length) {
            if (table_[index] != 0) {
                return false;
            }
            table_[index] = entry;
        }
    }
    return true;
}

} // namespace bk
