// The decoders of the older methods 1 to 6 behind one call, for the extraction's method switch.
#include "zip/legacy_decoders.h"

#include "zip/explode.h"
#include "zip/unreduce.h"
#include "zip/unshrink.h"

namespace bk {

bool IsLegacyMethod(uint16_t method) {
    return method >= 1 && method <= 6;
}

void DecodeLegacyMethod(TDecodeChannel& channel, uint16_t method) {
    switch (method) {
    case 1:
        Unshrink(channel);
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        Unreduce(channel, method - 1u);
        break;
    case 6:
        Explode(channel);
        break;
    default:
        break;
    }
}

} // namespace bk
