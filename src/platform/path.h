// Splitting the system's paths: drive, folder part, name part. Backslashes and drive colons
// separate; the texts are taken byte by byte, so a caller holding double-byte ANSI text whose
// trail bytes may look like a backslash converts it to UTF-8 first.
#pragma once

#include <cstddef>
#include <string>

namespace bk {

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

} // namespace bk
