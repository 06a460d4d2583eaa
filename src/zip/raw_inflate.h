// Inflating one entry's raw deflate data block by block, for both ways of extracting.
#pragma once

#include <cstdint>
#include <functional>

namespace bk {

// Puts up to one block of the entry's compressed bytes into the input buffer and returns how
// many; 0 once the entry's bytes are used up.
using TRawInflateRefill = std::function<uint32_t()>;
// Takes the first count bytes of the output buffer: each full block, then the last one.
using TRawInflateEmit = std::function<void(uint32_t count)>;

// Inflates until the deflate stream ends. Damaged data, and data cut short, raise
// EZCompressionError; whatever refill and emit raise passes through.
void InflateRaw(uint8_t* input, uint8_t* output, uint32_t blockSize,
                const TRawInflateRefill& refill, const TRawInflateEmit& emit);

} // namespace bk
