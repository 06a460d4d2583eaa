// The code page rules of stored entry names: OEM, ANSI, the UTF-8 flag, and DOS names on POSIX.
#pragma once

#include <string>

namespace bk {

// True when the system's ANSI text is UTF-8 (POSIX; Windows with the UTF-8 code page).
bool AnsiTextIsUtf8();

bool IsValidUtf8(const std::string& text);
bool HasNonAsciiBytes(const std::string& text);

// A name stored in the OEM code page, in ANSI. Where OEM and ANSI are one code page (POSIX),
// bytes that are not UTF-8 came from a DOS host and are decoded as code page 437.
std::string OemNameToAnsi(const std::string& stored);

// A name stored under the UTF-8 flag, in ANSI.
std::string Utf8NameToAnsi(const std::string& stored);

} // namespace bk
