// Decoder of method 6, Implode: LZ77 over a 4 or 8 KiB dictionary with Shannon-Fano trees.
#pragma once

#include "zip/decode_channel.h"

namespace bk {

// Decodes the entry's Implode stream into exactly the entry's uncompressed size. Flag bit 1
// selects the 8 KiB dictionary, bit 2 the literal tree. A tree that cannot be built, or a
// stream that runs out or holds bits that are no code, ends decoding without an exception;
// the CRC check then fails the entry. A decoding table that cannot be allocated is reported
// through the channel and also ends decoding.
void Explode(TDecodeChannel& channel);

} // namespace bk
