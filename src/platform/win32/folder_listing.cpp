// Win32 folder listings: FindFirstFile / FindNextFile over the ANSI names.
#include "platform/folder_listing.h"

#include "platform/listing_backend.h"
#include "platform/win32/win32_support.h"

namespace bk {

// The backend owns the find handle for the listing's lifetime; the deleter frees it with the
// listing.
struct FolderListing::Backend {
    win32::FindHandle find;
};

void FolderListing::BackendDeleter::operator()(Backend* backend) const {
    delete backend;
}

namespace detail {

// Lets portable code tell the normal end of a listing from a failure.
const int kNoMoreFiles = ERROR_NO_MORE_FILES;

namespace {

// The size joins its two halves: high 1 and low 0 give 4294967296.
void FillEntry(const WIN32_FIND_DATAA& data, TSearchRec& entry) {
    entry.Name = data.cFileName;
    entry.ShortName = data.cAlternateFileName;
    entry.Attr = data.dwFileAttributes;
    entry.Size =
        static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    entry.Time = win32::DosDateTimeOf(data.ftLastWriteTime);
}

} // namespace

// Returns 0 with the first entry filled, or the system error code with the backend left untouched.
int ListingOpen(const std::string& pathAndMask,
                std::unique_ptr<FolderListing::Backend, FolderListing::BackendDeleter>& backend,
                TSearchRec& entry) {
    WIN32_FIND_DATAA data{};
    win32::FindHandle find(FindFirstFileA(pathAndMask.c_str(), &data));
    if (!find) {
        return static_cast<int>(GetLastError());
    }
    backend.reset(new FolderListing::Backend{std::move(find)});
    FillEntry(data, entry);
    return 0;
}

// At the end this returns kNoMoreFiles's code and leaves the entry unchanged.
int ListingNext(FolderListing::Backend& backend, TSearchRec& entry) {
    WIN32_FIND_DATAA data{};
    if (!FindNextFileA(backend.find.Get(), &data)) {
        return static_cast<int>(GetLastError());
    }
    FillEntry(data, entry);
    return 0;
}

} // namespace detail
} // namespace bk
