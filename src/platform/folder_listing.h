// Folder listings in the find-first / find-next manner: name, attributes, size, DOS time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace bk {

// One entry of a listing.
struct TSearchRec {
    std::string Name;
    // The short 8.3 alternate name, empty when the name has none (always empty on POSIX).
    std::string ShortName;
    uint32_t Attr = 0;
    int64_t Size = 0;
    // Last-write time as a packed DOS date-time in local time; kInvalidDosDateTime
    // (0xFFFFFFFF) when the time cannot be held by one.
    uint32_t Time = 0xFFFFFFFFu;
};

// Lists the entries of a folder that match a mask, in the order the platform returns them.
// Windows: FindFirstFile order ("." and ".." included in non-root folders). POSIX: the entries
// sorted by name, case-insensitively, as NTFS returns them, so results do not depend on the
// file system's hash order; "." and ".." are included.
class FolderListing {
public:
    FolderListing() = default;
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // Starts a listing of "folder\mask" (the mask may hold * and ?, or be a plain name).
    // Entries whose attributes hold faHidden, faSysFile, faVolumeID or faDirectory are passed
    // over unless attrFilter holds that bit too. Returns 0 with Entry() on the first match,
    // else the system's error code (nothing is then left open). Closes any earlier listing.
    int First(const std::string& pathAndMask, uint32_t attrFilter);
    // Moves to the next matching entry: 0, or the system's error code once exhausted.
    int Next();
    // Ends the listing; also done by the destructor and by First.
    void Close();

    const TSearchRec& Entry() const { return entry_; }

    // The backend's open listing (a find handle, or the sorted names of a folder).
    struct Backend;
    struct BackendDeleter {
        void operator()(Backend* backend) const;
    };

private:
    int SkipExcluded(int result);

    std::unique_ptr<Backend, BackendDeleter> backend_;
    TSearchRec entry_;
    uint32_t excluded_ = 0;
};

} // namespace bk
