// The console the process runs in: whether standard error is a terminal.
#pragma once

namespace bk {

// True when standard error goes to an interactive terminal (not a file or a pipe).
bool StandardErrorIsTerminal();

} // namespace bk
