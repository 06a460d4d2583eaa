// UTF-16LE bytes (the registry's own strings, the registry editor's Unicode files) to UTF-8 and
// back, losing nothing the registry can hold.
#pragma once

#include <string>
#include <string_view>

namespace bk {

// UTF-16LE to UTF-8. A surrogate without its partner is written as its own three bytes, so it
// stays a character unlike any other instead of becoming U+FFFD, which two different names would
// share, and Utf8ToUtf16Le gives it back. A final odd byte is no unit and is left out.
std::string Utf16LeToUtf8(std::string_view bytes);

// UTF-8 to UTF-16LE: every well-formed sequence, and the three-byte form of a lone surrogate
// that Utf16LeToUtf8 writes; any other byte becomes U+FFFD.
std::string Utf8ToUtf16Le(std::string_view text);

// Appends the code point as UTF-8 (a surrogate too, in its three-byte form).
void AppendUtf8(std::string& out, char32_t point);

} // namespace bk
