// What each backend supplies to FolderListing: open, step and close one raw listing.
#pragma once

#include "platform/folder_listing.h"

namespace bk::detail {

// The code Next returns once a listing is exhausted (ERROR_NO_MORE_FILES, ENOENT).
extern const int kNoMoreFiles;

// Opens a listing of "folder\mask" and reads its first entry into entry, unfiltered.
// Returns 0 or the system's error code; on failure backend stays empty.
int ListingOpen(const std::string& pathAndMask,
                std::unique_ptr<FolderListing::Backend, FolderListing::BackendDeleter>& backend,
                TSearchRec& entry);

// Reads the next raw entry; 0, or the system's error code once the listing is exhausted.
int ListingNext(FolderListing::Backend& backend, TSearchRec& entry);

} // namespace bk::detail
