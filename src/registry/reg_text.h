// The pieces of REGEDIT4 text: escaped names and strings, dword and hex data parts.
#pragma once

#include <cstdint>
#include <string>

namespace bk {

// The text with a second backslash inserted before every backslash.
std::string RegEscape(const std::string& text);

// The text in double quotes, backslashes and double quotes escaped ("\\", "\"") so that the
// registry editor reads back exactly the text.
std::string RegQuote(const std::string& text);

// "dword:" and the value as 8 upper-case hexadecimal digits (two's complement when negative).
std::string RegDwordData(int32_t value);

// prefix ("hex:" or "hex(N):") and the bytes as 2 upper-case hexadecimal digits separated by
// commas. After the comma that follows byte j (0-based, j > 0, j a multiple of 25) comes
// "\" and a line end, so the first line holds 26 bytes and every further one 25.
std::string RegHexData(const std::string& prefix, const std::string& bytes);

// "hex(N):" for value type N, N in lower-case hexadecimal as the registry editor writes it.
std::string RegHexPrefix(uint32_t type);

} // namespace bk
