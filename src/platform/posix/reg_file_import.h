// The registry editor's silent import on the POSIX build: REGEDIT4 text into the in-memory hive.
#pragma once

#include <string>

namespace bk::posix {

// Applies key lines ("[path]", "[-path]") and value lines ("name"="text", dword:, hex:,
// hex(N):, "-") in order. A line it cannot read is skipped, as the registry editor skips it.
// False, with nothing imported, when the text does not start with "REGEDIT4".
bool ImportRegFileText(const std::string& text);

} // namespace bk::posix
