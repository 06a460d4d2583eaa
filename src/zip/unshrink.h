// Decoder of method 1, Shrink: LZW with 9- to 13-bit codes and partial clearing.
#pragma once

#include "zip/decode_channel.h"

namespace bk {

// Decodes the entry's Shrink stream until its compressed bytes run out, emitting the output
// in blocks. Corrupt input (an unknown code or control code, codes wider than 13 bits) ends
// decoding early; the size and CRC checks of the extraction then judge the result.
void Unshrink(TDecodeChannel& channel);

} // namespace bk
