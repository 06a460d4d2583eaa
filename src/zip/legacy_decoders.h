// The decoders of the older methods 1 to 6 behind one call, for the extraction's method switch.
#pragma once

#include "zip/decode_channel.h"

#include <cstdint>

namespace bk {

// True for the methods this call decodes: 1 (Shrink), 2 to 5 (Reduce), 6 (Implode).
bool IsLegacyMethod(uint16_t method);

// Decodes one entry of a legacy method through the channel; does nothing for other methods.
void DecodeLegacyMethod(TDecodeChannel& channel, uint16_t method);

} // namespace bk
