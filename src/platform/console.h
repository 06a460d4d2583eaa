// The console the process runs in: whether standard error is a terminal, where standard output
// goes, which code page can hold a text, and writing to standard output.
#pragma once

#include "platform/code_page.h"

#include <string>

namespace bk {

// The line end of text output: CR LF on Windows, LF on POSIX.
extern const char kOutputLineEnd[];

// True when standard error goes to an interactive terminal (not a file or a pipe).
bool StandardErrorIsTerminal();

// Whether every character of the text (UTF-8) has a form of its own in the code page: converting
// it puts no default character ('?') in and maps nothing to a look-alike ("best fit", 'ā' to
// 'a'). UTF-8 holds everything. Windows: WideCharToMultiByte with WC_NO_BEST_FIT_CHARS and
// lpUsedDefaultChar. POSIX, whose text is UTF-8 throughout: any other code page holds ASCII only.
bool CodePageHolds(unsigned codePage, const std::string& utf8Text);

// Where standard output goes: a console, a file or a pipe, or nowhere. Windows: a program started
// from a console window without standard handles (a GUI program) writes to that parent's console,
// which has not waited for it and shows its prompt again: ParentConsole.
enum class OutputKind { Console, ParentConsole, FileOrPipe, Nowhere };
OutputKind StandardOutputKind();

// The code page a reader of the file or pipe standard output goes to expects: the console's
// output code page, else (no console) the ANSI code page. POSIX: UTF-8.
unsigned StandardOutputCodePage();

// The width of the console standard output shows in, in character cells; 0 when unknown.
int ConsoleColumns();

// Writes text (UTF-8) to standard output, no line end added: to a console as Unicode
// (WriteConsoleW, whatever the console's code page); to a file or a pipe converted to the code
// page (which the caller has found holds it), or as it is for kUtf8CodePage. False when it could
// not be written.
bool WriteStandardOutput(const std::string& utf8Text, unsigned codePage);

} // namespace bk
