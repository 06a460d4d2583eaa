// Decoder of methods 2 to 5, Reduce: follower-set byte coding under a run-and-copy expander.
#pragma once

#include "zip/decode_channel.h"

namespace bk {

// Decodes the entry's Reduce stream with compression factor 1 to 4 (method 2 to 5) into
// exactly the entry's uncompressed size. A stream that runs out of bits or names a follower
// beyond its set ends decoding early; the size and CRC checks then judge the result.
void Unreduce(TDecodeChannel& channel, unsigned factor);

} // namespace bk
