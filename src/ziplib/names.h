// Name forms of the engine: whether the OEM code page holds a name, and short 8.3 paths.
#pragma once

#include <string>

namespace bk {

// Whether the OEM code page holds every character of the ANSI text: converted there and back
// it gives the same bytes (always so on POSIX).
bool FitsOemCodePage(const std::string& text);

// The path with each folder and file name replaced by its short 8.3 alternate name where the
// file system has one (names without one, and every name on POSIX, stay as written). A leading
// drive or backslash is kept; "C:x" is read as "C:\x"; a trailing backslash is kept only when
// the input had one.
std::string ShortPathOf(const std::string& path);

} // namespace bk
