// The console the process runs in: whether standard error is a terminal, and writing lines to
// standard output.
#pragma once

#include <string>

namespace bk {

// True when standard error goes to an interactive terminal (not a file or a pipe).
bool StandardErrorIsTerminal();

// Writes one line of UTF-8 text to the program's standard output, with the platform's line end.
// Windows: a file or a pipe gets the console's output code page (the ANSI code page when there
// is no console); a console gets the text through WriteConsoleW; a program started from a
// console window without standard handles (a GUI program) writes to that parent's console.
// False when the text could not be written anywhere.
bool WriteOutputLine(const std::string& utf8Text);

} // namespace bk
