// Code pages: the ANSI text of the system, the OEM code page of stored names, CP437 and UTF-8.
#pragma once

#include <string>

namespace bk {

// The code page number of UTF-8 (Windows' CP_UTF8).
inline constexpr unsigned kUtf8CodePage = 65001;

// ANSI to OEM and back, as CharToOem / OemToChar do. Characters the target code page cannot
// hold become its replacement. POSIX: the ANSI code page is UTF-8 and names are stored as they
// are, so both are the identity.
std::string AnsiToOem(const std::string& text);
std::string OemToAnsi(const std::string& text);

// Decodes text in code page 437 (the DOS code page most archivers from DOS hosts wrote) into
// ANSI. Windows: through the wide form to the ANSI code page. POSIX: to UTF-8.
std::string Cp437ToAnsi(const std::string& text);

// UTF-8 (names flagged as UTF-8 in archives) to ANSI and back. Windows: through the wide form;
// characters the ANSI code page cannot hold become '?'. POSIX: the identity.
std::string Utf8ToAnsi(const std::string& text);
std::string AnsiToUtf8(const std::string& text);

// The ANSI code page the system's text is in (GetACP: 1252, 936, ...). POSIX: 65001, UTF-8.
unsigned AnsiCodePage();

// Case-insensitive comparison in the user's locale: <0, 0, >0. Windows: CompareString.
// POSIX: ASCII letters are folded, other bytes compare as they are.
int AnsiCompareText(const std::string& a, const std::string& b);

} // namespace bk
