// What the program asks of the desktop session: an IDE window open, a debugger attached, a
// folder or a file shown to the user.
#pragma once

#include <string>

namespace bk {

// True while a top-level window of the given class exists, whatever its title.
// Without a window system (the POSIX build) there are no such windows.
bool TopLevelWindowExists(const std::string& className);

// True when a debugger is attached to this process; never on the POSIX build.
bool DebuggerPresent();

// Opens folder in the file browser: explorer.exe of the Windows folder, by full path (see
// SystemProgramPath). False when it did not start; always on POSIX, which has no such program.
bool OpenFolderInBrowser(const std::string& folder);

// Opens file in the text editor: notepad.exe of the system folder, by full path. False when it
// did not start; always on POSIX.
bool OpenInTextEditor(const std::string& file);

} // namespace bk
