// The record signatures in use.
#include "zip/signatures.h"

namespace bk {

const TZipSignatures& ZipSignatures() {
    static const TZipSignatures signatures;
    return signatures;
}

} // namespace bk
