// The folder a path names as Windows will use it, for checks that must not be fooled by its
// spelling (a package folder inside the Windows folder).
#pragma once

#include <string>

namespace bk {

// The folder (system text) as the system will use it: full (a relative path is taken from the
// current folder), normalised as the system normalises a path before it opens one ("/" for "\",
// "." and ".." parts, runs of separators, the trailing dots and spaces of a part that the
// system drops, so "C:\windows.\system32" is "C:\windows\system32"), and the longest part of it
// that exists named as the file system names it: its 8.3 names spelled out, junctions and
// symbolic links followed, the letter case of the disk. The rest, still to be made, follows as
// normalised. No trailing backslash, but for a drive's root ("C:\"). Empty for an empty path.
// Pass the Windows folder through it as well before comparing the two: its own path may be
// spelled in 8.3 names or reached through a link.
//
// A check's text, not a path to write to: characters the ANSI code page cannot hold come back
// as the system converts them (a best-fit letter or '?'), which can only make another folder look
// like the Windows folder, never the Windows folder like another.
//
// Windows: GetFullPathNameW, then CreateFileW (FILE_FLAG_BACKUP_SEMANTICS, so folders open too)
// and GetFinalPathNameByHandleW (FILE_NAME_NORMALIZED | VOLUME_NAME_DOS) on the longest part that
// opens, "\\?\" dropped and "\\?\UNC\" given as "\\"; where that fails, GetLongPathNameW of it
// (8.3 names resolved, links not). A share is named \\server\share\..., a mapped drive by its
// share where the file system tells. A middle part with trailing dots or spaces that the system
// keeps ("windows. .\x": GetFullPathNameW drops one dot of a middle part only) leads nowhere the
// system can open or make; the walk up names it as the open of a last part does, without them,
// which a check reads the safe way. Wine 8 has no Windows links to follow (CreateSymbolicLinkW
// makes none, junctions are not there); a link of the host is named by its own path there.
// POSIX, where the system path "\a\b" is the host path "/a/b": the same normalisation of the
// text, trailing dots and spaces dropped from every part (more than Windows drops from a middle
// part: the safe way for a check), then realpath of the longest part that exists, so symbolic
// links are followed.
std::string FolderAsUsed(const std::string& folder);

} // namespace bk
