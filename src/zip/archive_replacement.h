// Puts a finished archive in the place of the old one so that the old one is never lost.
#pragma once

#include "platform/stream.h"

#include <functional>
#include <memory>
#include <string>

namespace bk {

// Creates (or truncates) a file the writer writes: the archive or the temporary archive.
// Tests give the writer one that injects faults.
using TCreateArchiveFile = std::function<std::unique_ptr<TStream>(const std::string& path)>;

// Asks the system to put a closed file's bytes on the disk before it takes another's place;
// a failure raises EOSError. Without it a crash just after the rename could leave the
// archive's name on a file whose data never reached the disk.
void CommitFileToDisk(const std::string& path);

// Moves `finished` over `target` (MoveOrCopyFile: renamed on one volume, copied beside the
// target and renamed over it across volumes, so the old archive stays whole if that fails).
// On failure the error is raised and `finished` is removed: the old archive is what the
// caller keeps. On success `finished` no longer exists.
void ReplaceArchive(const std::string& finished, const std::string& target);

} // namespace bk
