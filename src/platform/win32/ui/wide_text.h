// Turns the program's 8-bit texts into the UTF-16 that the W window functions take.
#pragma once

#include <string>

namespace bk::ui {

// Source literals are UTF-8; this is how the Chinese texts show on any Windows locale.
std::wstring Utf8ToWide(const std::string& text);
// System texts (paths, version names, error messages) are in the ANSI code page.
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);

} // namespace bk::ui
