// Upper-casing ANSI text with the system's locale rules.
#pragma once

// The ASCII-only case helpers (UpperAscii, LowerAscii, SameTextAscii) live with the other small
// text helpers; callers that compare names often want both.
#include "platform/text.h"

#include <string>

namespace bk {

// The text with every letter in upper case, as the locale defines it (CharUpperBuff on
// Windows). The length in bytes never changes. POSIX: only the ASCII letters change, so UTF-8
// sequences stay intact.
std::string AnsiUpperCase(const std::string& text);

} // namespace bk
