// Which archive entries a restore may write: the backup folder is anyone's to write, and the
// program that extracts runs elevated.
#pragma once

#include <string>
#include <vector>

namespace bk {

// Whether an entry name (system text, as the archive reader gives it) is a plain file name that
// lands directly in the destination folder as the file it names, with one of the extensions
// (".bpl"; ASCII letters in any case): no folder part ('\' or '/'), no drive or stream (':'),
// no "." or "..", no control character or character Windows keeps out of file names
// ("<>\"|?*"), no trailing dot or blank (which Windows drops, so "x.bpl." would be "x.bpl" and
// "x.dll ." another file), and no device name ("NUL.bpl", "com1 .bpl", "CONIN$.bpl"), which
// older Windows opens as the device whatever its extension.
bool IsPlainFileName(const std::string& name, const std::vector<std::string>& extensions);

} // namespace bk
