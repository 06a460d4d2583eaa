// Commits by renames: old files or folders aside, new ones in, and back when one fails.
#include "app/backup/rename_commit.h"

#include "app/backup/backup_folder.h"
#include "platform/file_system.h"

namespace bk {

namespace {

bool FileOrFolderExists(const std::string& path) {
    return FileExists(path) || DirectoryExists(path);
}

// Removes a file, or a folder with the files in it: the kind of entry the renames made, never
// another that happens to have the name.
void RemoveEntry(const std::string& path, bool folder) {
    if (folder) {
        RemoveFolderWithFiles(path);
    } else {
        RemoveFile(path);
    }
}

} // namespace

std::string AsideName(const std::string& target) {
    return target + ".old";
}

std::string CommitByRenames(const std::vector<RenameReplacement>& replacements,
                            const CommitDecision& decision) {
    std::vector<std::string> setAside; // the targets renamed aside so far
    std::vector<std::string> putIn;    // the targets the new ones were renamed to so far
    std::string failed;
    for (const RenameReplacement& item : replacements) {
        if (!failed.empty()) {
            break;
        }
        if ((!FileOrFolderExists(item.source) && !item.goesWithoutSource) ||
            !FileOrFolderExists(item.target)) {
            continue;
        }
        RemoveEntry(AsideName(item.target), DirectoryExists(item.target));
        if (RenameFile(item.target, AsideName(item.target))) {
            setAside.push_back(item.target);
        } else {
            failed = item.target;
        }
    }
    bool decided = false;
    if (failed.empty() && decision.make) {
        if (decision.make()) {
            decided = true;
        } else {
            failed = replacements.empty() ? std::string() : replacements.front().target;
        }
    }
    for (const RenameReplacement& item : replacements) {
        if (!failed.empty()) {
            break;
        }
        if (!FileOrFolderExists(item.source)) {
            continue;
        }
        if (RenameFile(item.source, item.target)) {
            putIn.push_back(item.target);
        } else {
            failed = item.target;
        }
    }
    if (!failed.empty() && decided && decision.unmake && !decision.unmake()) {
        // The decision stands: whoever reads the set next puts the rest in.
        return failed;
    }
    if (!failed.empty()) {
        // Back as it was: the new ones out of the way, the old ones in their places.
        for (const std::string& target : putIn) {
            RemoveEntry(target, DirectoryExists(target));
        }
        for (const std::string& target : setAside) {
            RenameFile(AsideName(target), target);
        }
    } else {
        for (const std::string& target : setAside) {
            const std::string aside = AsideName(target);
            const bool folder = DirectoryExists(aside);
            if (!folder) {
                FileSetAttr(aside, faArchive); // a read-only file goes too
            }
            RemoveEntry(aside, folder);
        }
    }
    return failed;
}

} // namespace bk
