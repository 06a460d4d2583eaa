// Name forms of the engine: the OEM round trip and short 8.3 paths.
#pragma once

#include <string>

namespace bk {

// The name as the writer's archive gives it back. A name the OEM code page holds comes back
// from it byte for byte; one it cannot hold is stored in UTF-8 (TZipHeaderInfo::NameToStored)
// and comes back as written too. So the text stays as it is: no character is turned into the
// OEM code page's replacement any more, which left files that a restore could not recreate.
void OemRoundTrip(std::string& text);

// Whether the OEM code page holds every character of the ANSI text: converted there and back
// it gives the same bytes (always so on POSIX).
bool FitsOemCodePage(const std::string& text);

// The path with each folder and file name replaced by its short 8.3 alternate name where the
// file system has one (names without one, and every name on POSIX, stay as written). A leading
// drive or backslash is kept; "C:x" is read as "C:\x"; a trailing backslash is kept only when
// the input had one.
std::string ShortPathOf(const std::string& path);

} // namespace bk
