// The registry editor's silent import on the POSIX build: registry files into the in-memory hive.
#pragma once

#include <string>

namespace bk::posix {

// Applies key lines ("[path]", "[-path]") and value lines ("name"="text", dword:, hex:,
// hex(N):, "-") in order. A line it cannot read is skipped, as the registry editor skips it.
// Both forms ReadRegFile reads: REGEDIT4 text in the ANSI code page and the UTF-16 form. False,
// with nothing imported, when the text is neither.
bool ImportRegFileText(const std::string& text);

} // namespace bk::posix
