// Puts a finished archive in the place of the old one so that the old one is never lost.
#pragma once

#include "platform/stream.h"

#include <functional>
#include <memory>
#include <string>

namespace bk {

// Creates (or truncates) a file the writer writes: the archive, a temporary archive, a staged
// copy. Tests give the writer one that injects faults.
using TCreateArchiveFile = std::function<std::unique_ptr<TStream>(const std::string& path)>;

// Asks the system to put a closed file's bytes on the disk before it takes another's place;
// a failure raises EOSError. Without it a crash just after a rename could leave the name
// pointing at a file whose data never reached the disk.
void CommitFileToDisk(const std::string& path);

// Moves `finished` over `target`. At every moment `target` names either the old archive or
// the new one, whole: on one volume the file is renamed over the target in one step; across
// volumes it is first copied beside the target under a temporary "BKZ" name and then renamed
// over it. On failure the old archive is untouched, nothing staged is left behind, `finished`
// is still there, and the error is raised. On success `finished` no longer exists.
void ReplaceArchive(const std::string& finished, const std::string& target,
                    const TCreateArchiveFile& createFile);

} // namespace bk
