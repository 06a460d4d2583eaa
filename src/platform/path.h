// Path texts of the system's form (backslashes, drive colons): splitting, trailing backslashes,
// parents. Pure text: nothing here looks at the disk.
#pragma once

#include <cstddef>
#include <string>

namespace bk {

// --- Byte by byte -----------------------------------------------------------------------------
// These take the text byte by byte: right for UTF-8 and single-byte text and for the names the
// engine stores. A caller holding double-byte ANSI text, whose trail bytes may have the value of
// a backslash, uses the Ansi forms below.

// The position of the last backslash or drive colon before `before` (the whole path when npos);
// npos when there is none.
size_t LastSeparatorOf(const std::string& path, size_t before = std::string::npos);

// The folder part: everything up to and including the last backslash or colon; empty when the
// path has none ("C:\D\a.txt" gives "C:\D\", "C:a.txt" gives "C:").
std::string FolderPartOf(const std::string& path);
// The name part: everything after the last backslash or colon; the whole path when it has none.
std::string NamePartOf(const std::string& path);
// True when the path holds a backslash or a colon.
bool HasFolderPart(const std::string& path);

// The drive part of a path: "C:" for "C:\x", "\\server\share" for a UNC path, else empty.
std::string DrivePartOf(const std::string& path);

// The path with a backslash at its end (an empty path becomes "\").
std::string WithTrailingBackslash(std::string path);
// What a name is appended to, to name it in the folder: the folder with a trailing backslash,
// and the empty text for the empty folder (the current one), which WithTrailingBackslash would
// turn into the root.
std::string FolderPrefixOf(const std::string& folder);
// The path without one trailing backslash, if it has one ("C:\A\\" gives "C:\A\").
std::string WithoutTrailingBackslash(std::string path);

// The path with its "." parts dropped and each ".." taking the part before it away, as the
// system resolves them; a ".." with no part before it is dropped too (nothing climbs above the
// root, and a relative path is taken from its start the same way). The drive or share prefix
// ("C:", "\\server\share") and the backslash after it stay; slashes count as backslashes and
// come back as backslashes, repeated ones as one, and no backslash is left at the end but the
// root's ("C:\a\.\b\..\c\" gives "C:\a\c", "C:\a\.." gives "C:\", "a\.." gives "").
// Pure text: nothing looks at the disk.
std::string RemoveDots(const std::string& path);

// Whether a path names one place whatever the current folder and drive are. Windows: "C:\..."
// or "\\server\share\..."; "\x" (below the current drive's root), "C:x" and "x" are not.
// POSIX, where "\" is the file system's root: a path starting with "\".
bool IsFullPath(const std::string& path);

// --- ANSI text, by whole characters ----------------------------------------------------------
// These scan the text in its UTF-8 form, where no byte of a multi-byte character can be taken
// for a backslash, and give back ANSI text. On POSIX, where ANSI is UTF-8, they are the byte
// forms above.

// FolderPartOf for ANSI text ("C:\Delphi7\Bin\delphi32.exe" gives "C:\Delphi7\Bin\").
std::string AnsiFolderPartOf(const std::string& path);
// WithTrailingBackslash and WithoutTrailingBackslash for ANSI text.
std::string AnsiWithTrailingBackslash(const std::string& path);
std::string AnsiWithoutTrailingBackslash(const std::string& path);
// RemoveDots for ANSI text: a double-byte character whose trail byte has a backslash's value
// stays whole.
std::string AnsiRemoveDots(const std::string& path);

// The parent of a folder path: "C:\Tools\D7\Bin\" and "C:\Tools\D7\Bin" both give
// "C:\Tools\D7\"; a folder directly below a drive root gives itself without its final
// backslash ("C:\D7\" gives "C:\D7"), a root gives itself ("C:\"), a text without backslash
// gives empty text. Positions are counted in characters (UTF-16 units), not bytes.
std::string AnsiParentFolderOf(const std::string& path);

} // namespace bk
