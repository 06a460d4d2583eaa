// Small text helpers every layer shares: ASCII case, lines, trimming.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bk {

// The text with only the ASCII letters a to z upper-cased (or A to Z lower-cased), whatever the
// code page: bytes of other characters never change.
std::string UpperAscii(const std::string& text);
std::string LowerAscii(std::string text);
// Equal texts when the case of the ASCII letters A to Z is ignored; every other byte must match.
bool SameTextAscii(const std::string& a, const std::string& b);

// The lines of a text as a string list takes them: a line ends at CR, LF or CR LF, and a final
// line end does not start another, empty line.
std::vector<std::string> SplitLines(const std::string& text);

// Blanks: spaces and tabs.
inline constexpr std::string_view kBlanks = " \t";
// The text without the given characters at its start, its end, or both.
std::string TrimLeft(const std::string& text, std::string_view chars = kBlanks);
std::string TrimRight(const std::string& text, std::string_view chars = kBlanks);
std::string Trim(const std::string& text, std::string_view chars = kBlanks);
// The text without blanks and control characters (every byte up to the space) at either end.
std::string TrimControls(const std::string& text);

// The length of the well-formed UTF-8 sequence at text[at], with its code point; 0 when the
// bytes there start none (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate unless takeSurrogates, a point beyond U+10FFFF). The registry's UTF-16 holds lone
// surrogates, which its lossless UTF-8 form carries in their three-byte forms.
size_t Utf8SequenceAt(std::string_view text, size_t at, uint32_t& point,
                      bool takeSurrogates = false);
// The code point at text[at] and its length in bytes, read leniently: a byte that starts no
// complete sequence is one character of its own, its value the byte's. For skipping and
// measuring text, where every byte must be passed over and none refused.
uint32_t Utf8CodePointAt(std::string_view text, size_t at, size_t& length);

} // namespace bk
