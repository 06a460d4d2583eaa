// Folder texts of paths: the folder of a file, the parent of a folder.
#pragma once

#include <string>

namespace bk {

// The text up to and including the last backslash or drive colon; empty when there is none.
std::string ExtractFilePath(const std::string& path);

// The parent of a folder path with a trailing backslash: "C:\Tools\D7\Bin\" and
// "C:\Tools\D7\Bin" both give "C:\Tools\D7\"; a folder directly below a drive root gives
// itself without its final backslash ("C:\D7\" gives "C:\D7"), a root gives itself ("C:\"),
// a text without backslash gives empty text.
std::string GetParentPath(const std::string& path);

} // namespace bk
