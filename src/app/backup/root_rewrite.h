// Rewriting the installation root recorded in a saved package list into the current one.
#pragma once

#include "app/backup/prefix_rewrite.h"

#include <string>

namespace bk {

// The whole file's bytes; the platform's stream errors when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The REGEDIT4 text with every occurrence of oldRoot, as the export writes it (backslashes
// doubled) and in any letter case, rewritten into newRoot, and its line ends normalised to
// CR LF: what a restore imports. A root is never replaced by an empty text: with an empty
// oldRoot or newRoot the text is returned unchanged (line ends apart). Then the user folders
// are rewritten in its quoted strings by RewriteRegStrings in the system's code page: after the
// root, so a root below a user folder moves with the root.
std::string RewriteRootPath(const std::string& text, const std::string& oldRoot,
                            const std::string& newRoot, const PrefixPairs& userFolders = {});

// Writes the REGEDIT4 file rewritten by RewriteRootPath to target; file itself is only read,
// so a backup stays as it was saved through any number of restores. A missing file gives an
// empty target. File errors (EFOpenError, EFCreateError, EWriteError) propagate; target is
// replaced only when the new one is completely written.
void ReplaceRootPath(const std::string& file, const std::string& oldRoot,
                     const std::string& newRoot, const std::string& target,
                     const PrefixPairs& userFolders = {});

// ReplaceRootPath into a new file of the temporary folder, named "*.reg" for the registry
// editor; returns its path. EFCreateError when no such file can be made.
std::string ReplaceRootPathInTempCopy(const std::string& file, const std::string& oldRoot,
                                      const std::string& newRoot,
                                      const PrefixPairs& userFolders = {});

} // namespace bk
