// Directory search: a stack of folder listings walked depth first.
#include "ziplib/dir_search.h"

#include "platform/file_system.h"
#include "platform/path.h"
#include "ziplib/text_helpers.h"
#include "ziplib/wildcard_match.h"

namespace bk {

namespace {

// Folder entries other than the listing's own "." and ".." entries, so those two are never
// descended into or returned as subfolders.
bool IsRealFolder(const TSearchRec& entry) {
    return (entry.Attr & faDirectory) != 0 && entry.Name != "." && entry.Name != "..";
}

} // namespace

TSearchData::TSearchData(const std::string& folder, uint32_t attributeMask)
    : folder_(FolderPrefixOf(folder)) {
    // lastResult_ is zero while Current() holds an entry; any other value marks the listing
    // exhausted.
    lastResult_ = listing_.First(folder_ + "*.*", attributeMask);
}

void TSearchData::Advance() {
    // Once a call has failed the listing is not asked again, so Exhausted() stays true.
    if (lastResult_ == 0) {
        lastResult_ = listing_.Next();
    }
}

TDirSearch::TDirSearch(const std::string& folder, uint32_t attributeMask, bool recurse,
                       const std::string& filePattern)
    : filePattern_(filePattern), recurse_(recurse), attributeMask_(attributeMask) {
    std::string start = FolderPrefixOf(folder);
    if (ContainsWildcardChar(start)) {
        const size_t wildcard = start.find_first_of("*?<>|");
        const size_t cut = start.rfind('\\', wildcard);
        const size_t restBegin = cut == std::string::npos ? 0 : cut + 1;
        for (size_t begin = restBegin; begin < start.size();) {
            const size_t end = start.find('\\', begin);
            wildFolderParts_.push_back(start.substr(begin, end - begin));
            begin = end + 1;
        }
        start.resize(restBegin);
        wildPartIndex_ = 0;
    }
    levels_.push_back(std::make_unique<TSearchData>(start, attributeMask_));
}

std::string TDirSearch::NextFoundPath(TSearchRec& found) {
    const auto wildCount = static_cast<int>(wildFolderParts_.size());
    while (!levels_.empty()) {
        TSearchData& level = *levels_.back();
        const int depth = static_cast<int>(levels_.size()) - 1;
        if (level.Exhausted()) {
            // Climb back; the parent still stands on the folder just finished.
            levels_.pop_back();
            if (levels_.empty()) {
                break;
            }
            // The parent was a wildcard level, whose descent raised the part index, so the index
            // steps back to that parent's part.
            if (depth - 1 < wildCount) {
                --wildPartIndex_;
            }
            // Moves the parent past the folder just finished.
            levels_.back()->Advance();
            continue;
        }
        if (depth < wildCount) {
            // A wildcard folder level: descend into the next folder whose name fits.
            const std::string& part = wildFolderParts_[static_cast<size_t>(wildPartIndex_)];
            while (!level.Exhausted() && !(IsRealFolder(level.Current()) &&
                                           WildcardMatches(part, level.Current().Name))) {
                level.Advance();
            }
            if (level.Exhausted()) {
                continue;
            }
            // The index then names the part that the new level's folders must match.
            ++wildPartIndex_;
            levels_.push_back(std::make_unique<TSearchData>(level.Folder() + level.Current().Name,
                                                            attributeMask_));
            continue;
        }
        // Without recursion subfolders are skipped here; with it they fall through and are
        // descended into.
        if (!recurse_) {
            while (!level.Exhausted() && (level.Current().Attr & faDirectory) != 0) {
                level.Advance();
            }
        }
        if (!level.Exhausted()) {
            const TSearchRec& entry = level.Current();
            // The subfolder is pushed before its path is returned, so the next call lists inside
            // it (pre-order); the parent advances only when that level is popped.
            if (recurse_ && IsRealFolder(entry)) {
                const std::string subfolder = level.Folder() + entry.Name;
                levels_.push_back(std::make_unique<TSearchData>(subfolder, attributeMask_));
                return subfolder + '\\';
            }
            if ((entry.Attr & faDirectory) == 0) {
                const bool hasDot = entry.Name.find('.') != std::string::npos;
                if (WildcardMatches(filePattern_, hasDot ? entry.Name : entry.Name + '.')) {
                    found = entry;
                    std::string path = level.Folder() + entry.Name;
                    // Advanced before returning, so the next call resumes on the following entry.
                    level.Advance();
                    return path;
                }
            }
        }
        // Reached for "." and "..", and for files the pattern rejects.
        level.Advance();
    }
    // levels_ stays empty from here on, so every later call also returns the empty text.
    return {};
}

} // namespace bk
