// Moving a finished file into place: renamed when it can be, else copied beside the target.
#pragma once

#include <string>

namespace bk {

// Puts source's contents at target, replacing a target file in one step (RenameReplacing) when
// it can: the source is then gone. Otherwise (another volume, or the rename refused) source is
// copied into a temporary file beside target, which is renamed over target, so target is never
// left truncated or missing when the copy fails; the source stays where it is then.
// Raises Exception "Error: Could not copy from <source> -> <target>" when the copy moved no
// bytes (target untouched), EReadError when a read of source fails or the copy does not come
// out as long as source, EFCreateError when no temporary file can be made beside target or the
// copy cannot take target's place (a read-only target), and the platform's stream errors when
// a file cannot be opened or written (the partial copy is removed, target untouched).
void MoveOrCopyFile(const std::string& source, const std::string& target);

} // namespace bk
