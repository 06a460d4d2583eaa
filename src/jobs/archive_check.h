// Checks around the archive a compress job writes: whether an existing one can be updated,
// setting a damaged one aside, and testing a written one entry by entry.
#pragma once

#include <string>

namespace bk {

// Whether the directory of the existing archive at path can be read (or rebuilt), so that the
// writer can update it. A file that cannot be opened at all (locked, no rights) raises the
// platform's open error instead: that says nothing about its contents.
bool ArchiveOpensForUpdate(const std::string& path);

// Renames a damaged archive to "<path>.damaged", or to "<path>.damaged.2", ".3", ... when an
// earlier one was kept there; returns the new path. Raises EFCreateError when it cannot be
// renamed: the file is never deleted, it may be the only copy of what it holds.
std::string SetDamagedArchiveAside(const std::string& path);

// Decodes every entry of the archive into a scratch file and checks its size and CRC-32.
// False when an entry fails, the directory had to be rebuilt, or the archive cannot be read.
bool ArchiveIsIntact(const std::string& path);

} // namespace bk
