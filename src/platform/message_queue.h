// The calling thread's window message queue: dispatching what is pending, and quit messages.
#pragma once

namespace bk {

enum class PendingMessage { None, Dispatched, Quit };

// Takes the next message of the calling thread's queue without waiting. A window message is
// translated and dispatched (Dispatched); a quit message is taken out and its exit code stored
// in quitCode (Quit); an empty queue gives None. POSIX has no window messages: only quit
// messages posted by PostQuit are seen.
PendingMessage DispatchNextMessage(int& quitCode);

// Posts a quit message with the exit code to the calling thread's queue (PostQuitMessage).
void PostQuit(int exitCode);

} // namespace bk
