// Moving files into place: rename over a file, move-or-copy, temporary file names.
#pragma once

#include <string>

namespace bk {

// Renames source to target, replacing an existing target file: the target is first renamed to
// target + "$$$", the source renamed to target, then the "$$$" file deleted. False at once when
// the two paths are on different drives; when the source cannot be renamed, the old target is
// renamed back, so nothing is lost. Critical-error boxes are off meanwhile.
bool RenameOverFile(const std::string& source, const std::string& target);

// Puts source's contents at target: by RenameOverFile when it can, otherwise by copying source
// into a new file in target's folder and renaming that over target, so target is never left
// truncated or missing when the copy fails. The source stays where it is after a copy.
// Raises Exception "Error: Could not copy from <source> -> <target>" when the copy moved no
// bytes (target untouched), EReadError when a read of source fails or the copy does not come
// out as long as source, and the platform's stream errors when a file cannot be opened,
// created, written or put in place (the partial copy is removed, target untouched).
void MoveOrCopyFile(const std::string& source, const std::string& target);

// Creates an empty file with a unique name "BKZxxxx.TMP" in folder and returns its full path.
// Raises EFCreateError when no file can be created there.
std::string MakeTempFileName(const std::string& folder);

} // namespace bk
