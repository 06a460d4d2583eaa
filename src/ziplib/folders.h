// Folder helpers of the engine: creating a folder path, testing a folder, trailing backslashes.
#pragma once

#include <string>

namespace bk {

// The text without one trailing backslash, if it has one.
std::string StripTrailingBackslash(const std::string& text);

// True when the folder exists. Tested directly rather than by changing the process's current
// folder into it and back, which would disturb every relative path while it ran.
bool DirectoryPresent(const std::string& path);

// Creates the folder and every missing parent, outermost first. A trailing backslash makes no
// difference; a drive ("C:") or a root ends the walk; relative paths are relative to the
// current folder, short names included.
// A folder that cannot be created is passed over silently, as callers find out when they use it.
void ForceDirectory(const std::string& path);

} // namespace bk
