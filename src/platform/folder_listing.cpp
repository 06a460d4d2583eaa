// Folder listings: the attribute filter shared by both backends.
#include "platform/folder_listing.h"

#include "platform/file_system.h"
#include "platform/listing_backend.h"

namespace bk {

namespace {
// Only these four bits can exclude an entry; read-only and archive entries are always listed.
constexpr uint32_t kFilterableAttributes = faHidden | faSysFile | faVolumeID | faDirectory;
}

int FolderListing::First(const std::string& pathAndMask, uint32_t attrFilter) {
    Close();
    // With attrFilter faDirectory (0x10), excluded_ is ~0x10 & 0x1E = 0x0E: hidden, system and
    // volume entries are skipped and folders are kept.
    excluded_ = ~attrFilter & kFilterableAttributes;
    entry_ = TSearchRec{};
    const int result = detail::ListingOpen(pathAndMask, backend_, entry_);
    if (result != 0) {
        backend_.reset();
        return result;
    }
    const int filtered = SkipExcluded(0);
    // When every entry is excluded, SkipExcluded returns the exhausted code. Closing then leaves
    // nothing open.
    if (filtered != 0) {
        Close();
    }
    return filtered;
}

int FolderListing::Next() {
    // After a failed First or a Close there is no backend, so this reports exhaustion instead of
    // reading through it.
    if (!backend_) {
        return detail::kNoMoreFiles;
    }
    return SkipExcluded(detail::ListingNext(*backend_, entry_));
}

void FolderListing::Close() {
    backend_.reset();
}

int FolderListing::SkipExcluded(int result) {
    while (result == 0 && (entry_.Attr & excluded_) != 0) {
        result = detail::ListingNext(*backend_, entry_);
    }
    return result;
}

} // namespace bk
