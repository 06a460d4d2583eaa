// Upper-casing ANSI text with the system's locale rules.
#pragma once

#include <string>

namespace bk {

// The text with every letter in upper case, as the locale defines it (CharUpperBuff on
// Windows). The length in bytes never changes. POSIX: only the ASCII letters change, so UTF-8
// sequences stay intact.
std::string AnsiUpperCase(const std::string& text);

// The text with only the ASCII letters a to z upper-cased, whatever the code page.
std::string UpperAscii(const std::string& text);
// Equal texts when the case of the ASCII letters A to Z is ignored; every other byte must match.
bool SameTextAscii(const std::string& a, const std::string& b);

} // namespace bk
