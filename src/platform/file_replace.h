// Saving a whole file so that it is either the old one or the new one, never half-written.
#pragma once

#include <string>

namespace bk {

// Writes bytes to a temporary file beside path, commits it to the disk and renames it over
// path. Raises EFCreateError when path is an existing file that may not be written (read-only)
// or the temporary file cannot be created, EWriteError when the bytes cannot all be written or
// the rename fails; path is untouched then and the temporary file removed.
void SaveFileReplacing(const std::string& path, const std::string& bytes);

} // namespace bk
