// The writer's file list: items checked, wildcard specifications searched, entry names formed.
#include "zip/zipper.h"

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/path.h"
#include "platform/text.h"
#include "zip/zipper_run.h"
#include "ziplib/dir_search.h"
#include "ziplib/text_helpers.h"
#include "ziplib/wildcard_match.h"

namespace bk {

// Masks that contain a backslash are matched against the whole lowercased path, the others only
// against its name part; both sides are lowered first, so matching ignores ASCII case. For
// "C:\Work\a.TMP", mask "*.tmp" is tested on "a.tmp" and mask "c:\work\*" on "c:\work\a.tmp".
bool NameInList(const std::vector<std::string>& masks, const std::string& path) {
    const std::string full = LowerAscii(path);
    const std::string name = NamePartOf(full);
    for (const std::string& mask : masks) {
        const std::string& text = mask.find('\\') != std::string::npos ? full : name;
        if (WildcardMatches(LowerAscii(mask), text)) {
            return true;
        }
    }
    return false;
}

// A nonzero result from First means nothing matched the path under the attribute mask; otherwise
// found receives the listing's first entry.
bool TZipper::ListFile(const std::string& path, TSearchRec& found) const {
    FolderListing listing;
    if (listing.First(path, attributeMask_) != 0) {
        return false;
    }
    found = listing.Entry();
    return true;
}

// During a run, the search record that ExpandFilesList cached under this exact path string is
// reused instead of asking the file system again.
bool TZipper::ListedFile(const std::string& path, TSearchRec& found) const {
    if (run_) {
        const auto known = run_->listed.find(path);
        if (known != run_->listed.end()) {
            found = known->second;
            return true;
        }
    }
    return ListFile(path, found);
}

// Without stored paths every entry gets an empty folder; otherwise the result is the folder part
// with one trailing backslash.
std::string TZipper::StoredFolderOf(const std::string& path) {
    if (!storePaths_) {
        return {};
    }
    const size_t slash = path.find_last_of('\\');
    std::string folder =
        (slash == std::string::npos ? std::string() : path.substr(0, slash)) + '\\';
    // A path that already ends in a backslash would give a doubled one: "C:\a\" becomes "C:\a\\"
    // and is cut back to "C:\a\".
    if (folder.size() >= 2 && folder.compare(folder.size() - 2, 2, "\\\\") == 0) {
        folder.pop_back();
    }
    if (relativePaths_ && !RelativePathList.empty()) {
        folder = MakeRelative(folder);
    }
    // Without volumes, what DrivePartOf reports is removed and then one leading backslash, so a
    // path with no folder part ends as an empty folder.
    if (!storeVolumes_ && !folder.empty()) {
        folder.erase(0, DrivePartOf(folder).size());
        if (!folder.empty() && folder[0] == '\\') {
            folder.erase(0, 1);
        }
    }
    return folder;
}

std::string TZipper::EntryKeyOf(const std::string& path) {
    // The path is lowered before the folder is formed, so two paths that differ only in ASCII case
    // give the same key.
    const std::string p = LowerAscii(path);
    std::string key = StoredFolderOf(p);
    // A directory is kept with its trailing backslash, as the entry's Directory is.
    return key + NamePartOf(p);
}

bool TZipper::PassesFreshenAndArchiveBit(const std::string& path, uint32_t attributes) {
    // The archive-bit test comes first; a skipped file is reported to OnSkippingFile with its
    // reason and -1.
    if (SkipIfArchiveBitNotSet && (attributes & faArchive) == 0) {
        bool retry = false;
        if (OnSkippingFile) {
            OnSkippingFile(this, srArchiveBitNotSet, path, -1, retry);
        }
        return false;
    }
    if (ZipAction == zaFreshen) {
        // The probe carries the name and stored folder in the same form the directory's entries
        // use, so the name-sorted lookup compares like with like.
        TZipHeaderInfo probe;
        probe.SetFileName(NamePartOf(path));
        probe.SetDirectory(StoredFolderOf(path));
        int32_t index = 0;
        if (!freshenLookup_ || !freshenLookup_->Find(&probe, index)) {
            bool retry = false;
            if (OnSkippingFile) {
                OnSkippingFile(this, srNoFileToFreshen, path, -1, retry);
            }
            return false;
        }
    }
    return true;
}

// Two passes: plain items are checked in place and wildcard items are moved out into
// specifications, then each specification is searched and its hits are appended. bytesToDo_ sums
// the sizes of every kept file.
void TZipper::ExpandFilesList() {
    bytesToDo_ = 0;
    bytesDone_ = 0;
    // Freshening looks files up by name in the directory loaded before Zip; with none loaded
    // every file fails the lookup.
    freshenLookup_.reset();
    // The lookup borrows the directory's entries (OwnsItems is false) and accepts duplicates; it
    // is reset at the end so no reference outlives the call.
    if (ZipAction == zaFreshen && Directory() != nullptr) {
        freshenLookup_ = std::make_unique<TSortedZip>(dupAccept);
        freshenLookup_->SortMode = ByName;
        freshenLookup_->OwnsItems = false;
        for (int32_t i = 0; i < Directory()->Count(); ++i) {
            freshenLookup_->Add(Directory()->Entry(i));
        }
    }
    std::vector<std::string> specifications;
    size_t i = 0;
    while (i < FilesList.size()) {
        std::string& item = FilesList[i];
        // Items ending in a backslash are directory entries: they are kept as given, unchecked and
        // uncounted.
        if (!item.empty() && item.back() == '\\') {
            ++i;
            continue;
        }
        if (ContainsWildcardChar(item)) {
            specifications.push_back(item);
            // After an erase, i is not advanced, because the next item has slid into place i.
            FilesList.erase(FilesList.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        // A bare name is taken relative to RootDir.
        if (!HasFolderPart(item)) {
            item = RootDir() + item;
        }
        TSearchRec found;
        bool keep = false;
        if (NameInList(ExcludeList, item)) {
            bool retry = false;
            if (OnSkippingFile) {
                OnSkippingFile(this, srExcludeList, item, -1, retry);
            }
        } else if (!ListFile(item, found)) {
            if (OnNoSuchFile) {
                OnNoSuchFile(this, item);
            }
        } else {
            keep = PassesFreshenAndArchiveBit(item, found.Attr);
        }
        // Only kept items are cached, for ListedFile to reuse later in the run.
        if (keep && run_) {
            run_->listed[item] = found;
        }
        if (!keep) {
            FilesList.erase(FilesList.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        bytesToDo_ += found.Size;
        ++i;
    }

    for (std::string specification : specifications) {
        bool recursion = Recurse;
        // A leading '|' turns recursion off and '>' turns it on for this specification alone;
        // otherwise Recurse decides. ">C:\src\*.cpp" searches the subfolders of C:\src.
        if (!specification.empty() && (specification[0] == '|' || specification[0] == '>')) {
            recursion = specification[0] == '>';
            specification.erase(0, 1);
        }
        const size_t slash = specification.find_last_of('\\');
        std::string folder;
        if (slash == std::string::npos) {
            folder = WithoutTrailingBackslash(RootDir());
        } else {
            folder = specification.substr(0, slash);
        }
        // A folder containing wildcards is not checked here; it is passed to the search as it is.
        if (!ContainsWildcardChar(folder) && !DirectoryExists(folder)) {
            if (OnNoSuchFile) {
                OnNoSuchFile(this, specification);
            }
            continue;
        }
        std::string mask =
            slash == std::string::npos ? specification : specification.substr(slash + 1);
        if (mask == "*.*") {
            mask = "*";
        }
        TDirSearch search(folder, attributeMask_, recursion, mask);
        TSearchRec found;
        // The search signals its end with an empty path.
        for (std::string result = search.NextFoundPath(found); !result.empty();
             result = search.NextFoundPath(found)) {
            if (OnRecursingFile) {
                OnRecursingFile(this, result);
            }
            // Folders found by the search skip the exclusion, freshen and archive-bit checks and
            // are appended only when AddDirEntriesOnRecurse is set.
            if (result.back() == '\\') {
                if (AddDirEntriesOnRecurse) {
                    FilesList.push_back(result);
                }
            } else if (NameInList(ExcludeList, result)) {
                bool retry = false;
                if (OnSkippingFile) {
                    OnSkippingFile(this, srExcludeList, result, -1, retry);
                }
            } else {
                PumpMessages();
                // Never the archive into itself, nor into the one written in its place.
                if (AnsiCompareText(result, ZipName()) == 0 ||
                    (WritesElsewhere() && AnsiCompareText(result, NewZipName) == 0)) {
                    continue;
                }
                if (PassesFreshenAndArchiveBit(result, found.Attr)) {
                    FilesList.push_back(result);
                    bytesToDo_ += found.Size;
                }
            }
        }
    }
    freshenLookup_.reset();
}

} // namespace bk
