// Creating folders: the walk up to the first folder that exists, then down creating the rest.
#include "ziplib/folders.h"

#include "platform/file_system.h"
#include "platform/path.h"

#include <vector>

namespace bk {

namespace {

// Where the walk up ends: nothing left, a drive ("C:") or a root made of backslashes.
bool IsWalkEnd(const std::string& folder) {
    return folder.empty() || (folder.size() == 2 && folder[1] == ':') ||
           folder.find_first_not_of('\\') == std::string::npos;
}

} // namespace

void ForceDirectory(const std::string& path) {
    // Walk up to the first folder that exists, then create the missing ones downwards. A loop
    // rather than recursion: the depth is the caller's, not ours. Short relative names ("ab")
    // count as folders too; only a drive or a root ends the walk.
    std::vector<std::string> missing;
    std::string folder = WithoutTrailingBackslash(path);
    while (!IsWalkEnd(folder) && !DirectoryExists(folder)) {
        missing.push_back(folder);
        size_t cut = LastSeparatorOf(folder);
        if (cut != std::string::npos && cut + 1 == folder.size()) {
            // A name ending in a colon ("pkg:", only ever from a damaged archive) is no drive
            // root: its parent starts before it, so every step of the walk gets shorter.
            cut = cut == 0 ? std::string::npos : LastSeparatorOf(folder, cut - 1);
        }
        if (cut == std::string::npos) {
            break;
        }
        folder = WithoutTrailingBackslash(folder.substr(0, cut + 1));
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        CreateDir(*it);
    }
}

} // namespace bk
