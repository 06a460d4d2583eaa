// Directory search: a folder plus a file mask turned into the matching paths, depth first.
#pragma once

#include "platform/folder_listing.h"

#include <memory>
#include <string>
#include <vector>

namespace bk {

// One level of a search: the listing of one folder.
class TSearchData {
public:
    // Starts listing folder + "*.*" with the attribute mask (see TDirSearch). A '\' is appended
    // to the folder unless it ends in one; the empty folder stands for the current folder.
    TSearchData(const std::string& folder, uint32_t attributeMask);

    // Moves to the next entry; nothing once the listing is exhausted.
    void Advance();

    bool Exhausted() const { return lastResult_ != 0; }
    const std::string& Folder() const { return folder_; }
    const TSearchRec& Current() const { return listing_.Entry(); }

private:
    std::string folder_;
    FolderListing listing_;
    int lastResult_ = 0;
};

// Expands folder + file pattern into the matching files, and in recursive mode the subfolders
// too, depth first and pre-order: a subfolder's own result (its path and a '\') comes before
// everything below it; entries of one folder come in the platform's listing order.
//
// The folder may hold wildcard characters (C:\Src\?\Lib): each level from the first wildcard on
// is matched against folder names. A folder whose very first component holds a wildcard has no
// fixed start: it is taken relative to the current folder, as any relative path is.
//
// attributeMask: an entry whose attributes hold hidden (0x02), system (0x04) or folder (0x10) is
// passed over unless the mask holds that bit; so subfolders are only found, recursed into or
// matched on wildcard levels when the mask holds 0x10.
//
// File names are matched with WildcardMatches; a name without a '.' is matched as "name.", so
// "*.*" finds every file and "*." those without an extension (returned without the dot).
//
// Depth: the search descends as deep as the folders go; the operating system's longest path
// bounds it (no fixed count of levels, so no file is left out for being deep).
class TDirSearch {
public:
    TDirSearch(const std::string& folder, uint32_t attributeMask, bool recurse,
               const std::string& filePattern);
    TDirSearch(const TDirSearch&) = delete;
    TDirSearch& operator=(const TDirSearch&) = delete;

    // The next result, or the empty text once the search is exhausted. For a file, the path
    // (folder + name) and found receives the file's entry; for a subfolder (recursive mode), the
    // subfolder's path followed by '\', and found is left as it was.
    std::string NextFoundPath(TSearchRec& found);

private:
    std::vector<std::unique_ptr<TSearchData>> levels_; // back() is the current level
    std::string filePattern_;
    bool recurse_;
    std::vector<std::string> wildFolderParts_;
    int wildPartIndex_ = -1;
    uint32_t attributeMask_;
};

} // namespace bk
