// Creating a folder path with every missing parent.
#pragma once

#include <string>

namespace bk {

// Creates the folder and every missing parent, outermost first. A trailing backslash makes no
// difference; a drive ("C:") or a root ends the walk; relative paths are relative to the
// current folder, short names included.
// A folder that cannot be created is passed over silently, as callers find out when they use it.
void ForceDirectory(const std::string& path);

} // namespace bk
