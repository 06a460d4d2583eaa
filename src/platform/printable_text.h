// Making text from files and keys safe to show: control characters and bidirectional controls
// written visibly instead of acting on the console, the window or the log.
#pragma once

#include <string>

namespace bk {

// The text (UTF-8) with every character that would act rather than show written as an escape:
//  - the C0 controls U+0000 to U+001F (tab, CR and LF included) and DEL as "\x" and two
//    upper-case hexadecimal digits ("\x1B", "\x09", "\x7F");
//  - the C1 controls U+0080 to U+009F, the bidirectional embeddings, overrides and isolates
//    U+202A to U+202E and U+2066 to U+2069, the marks U+061C, U+200E and U+200F, and the line
//    and paragraph separators U+2028 and U+2029 as "\u" and four upper-case hexadecimal digits
//    ("\u202E");
//  - a byte that is not part of well-formed UTF-8 (a stray continuation byte, a cut or overlong
//    sequence, an encoded surrogate, beyond U+10FFFF) as "\x" and its value ("\xE9"), so the
//    result is well-formed UTF-8 too.
// Every other character, the backslash included, stays as it is: the form is for reading, not
// for turning back (a name that holds the text "\x1B" shows as an escaped ESC would).
std::string PrintableText(const std::string& utf8Text);

// The same for a text of several lines the program put together: each LF stays a line break;
// everything else, CR included, is made printable. For a whole output line; a text from a file
// or a key is made printable with PrintableText where it is put into the line, so that it
// cannot start a line of its own.
std::string PrintableLines(const std::string& utf8Text);

} // namespace bk
