// The record signatures in use, and the start-up routine that chooses them.
#include "zip/signatures.h"

namespace bk {
namespace {

TZipSignatures& Mutable() {
    static TZipSignatures signatures;
    return signatures;
}

} // namespace

const TZipSignatures& ZipSignatures() {
    return Mutable();
}

void SetSignatures(uint32_t central, uint32_t local, uint32_t end) {
    TZipSignatures& s = Mutable();
    s.central = central != 0 ? central : kCentralHeaderSignature;
    s.local = local != 0 ? local : kLocalHeaderSignature;
    s.end = end != 0 ? end : kEndRecordSignature;
    for (int i = 0; i < 4; ++i) {
        s.localBytes[i] = static_cast<uint8_t>(s.local >> (8 * i));
    }
    s.endFirstByte = static_cast<uint8_t>(s.end);
}

} // namespace bk
