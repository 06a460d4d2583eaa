// Putting new files or folders in the place of old ones by renames, all of them or none.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bk {

// One place to fill: source takes target's place. Without a source, target stays as it is,
// or goes when goesWithoutSource.
struct RenameReplacement {
    std::string source;
    std::string target;
    bool goesWithoutSource = false;
};

// The name an old file or folder has while the new one takes its place: target + ".old". A
// commit cut short (the machine went down between its renames) may leave it behind.
std::string AsideName(const std::string& target);

// The moment a commit is decided, for a commit of several renames that a kill may cut short:
// make is called once every old one is aside and before any new one goes in (false: the commit
// is rolled back as when a rename fails); unmake when a new one then cannot be put in, before
// the old ones go back (false: nothing is rolled back, the decision stands for the next reader
// to finish). Both are null for a commit that needs no decision of its own.
struct CommitDecision {
    std::function<bool()> make;
    std::function<bool()> unmake;
};

// Puts every source that exists in its target's place, all or none: each existing target that
// is replaced (or goes) is first renamed aside, so that one another program holds open fails
// before any new one has taken a place; then each source is renamed in. When a rename fails,
// those done are undone: the new ones removed, the old ones renamed back. Otherwise the old ones
// are removed, read-only files too. Returns the target that could not be replaced; empty when
// all were. Works alike on files and folders (a folder with the files in it, no subfolders); a
// leftover aside of the target's kind is removed before the target takes its name.
std::string CommitByRenames(const std::vector<RenameReplacement>& replacements,
                            const CommitDecision& decision = {});

} // namespace bk
