// Keeping the one user-interface thread responsive while the engine works.
#pragma once

namespace bk {

// Dispatches every pending message of the calling thread without waiting. On a quit message it
// posts the quit message again (same exit code), so the program's own loop still ends, and
// returns true; returns false once the queue is empty.
bool DrainMessageQueue();

} // namespace bk
