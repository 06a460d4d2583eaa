// What the program asks of the desktop session at start-up: an IDE window open, a debugger
// attached.
#pragma once

#include <string>

namespace bk {

// True while a top-level window of the given class exists, whatever its title.
// Without a window system (the POSIX build) there are no such windows.
bool TopLevelWindowExists(const std::string& className);

// True when a debugger is attached to this process; never on the POSIX build.
bool DebuggerPresent();

} // namespace bk
