// Name forms of the engine: the OEM round trip and short 8.3 paths.
#pragma once

#include <string>

namespace bk {

// Converts the text in place from ANSI to OEM and back, so that characters the OEM code page
// cannot hold come back as their replacements (the identity on POSIX).
void OemRoundTrip(std::string& text);

// The path with each folder and file name replaced by its short 8.3 alternate name where the
// file system has one (names without one, and every name on POSIX, stay as written). A leading
// drive or backslash is kept; "C:x" is read as "C:\x"; a trailing backslash is kept only when
// the input had one.
std::string ShortPathOf(const std::string& path);

} // namespace bk
