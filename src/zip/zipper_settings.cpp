// The writer's settings: defaults and the setters that reach other settings.
#include "zip/zipper.h"

#include "zip/zipper_run.h"

namespace bk {

TZipper::TZipper() = default;

TZipper::~TZipper() = default;

// Clearing StorePaths also clears StoreVolumes and RelativePaths, since each of them sets
// StorePaths again when turned on; setting it leaves both as they are.
void TZipper::SetStorePaths(bool value) {
    if (value == storePaths_) {
        return;
    }
    storePaths_ = value;
    if (!value) {
        storeVolumes_ = false;
        relativePaths_ = false;
    }
}

// Turning RelativePaths on also turns on StorePaths and Recurse; turning it off changes neither of
// them.
void TZipper::SetRelativePaths(bool value) {
    if (value == relativePaths_) {
        return;
    }
    relativePaths_ = value;
    if (value) {
        storePaths_ = true;
        Recurse = true;
    }
}

// Turning StoreVolumes on sets StorePaths too; turning it off leaves StorePaths as it is.
void TZipper::SetStoreVolumes(bool value) {
    if (value == storeVolumes_) {
        return;
    }
    storeVolumes_ = value;
    if (value) {
        storePaths_ = true;
    }
}

void TZipper::SetMaskBit(uint32_t bit, bool value) {
    attributeMask_ = value ? (attributeMask_ | bit) : (attributeMask_ & ~bit);
}

} // namespace bk
