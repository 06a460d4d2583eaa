// Path and file-list helpers of the commands: environment paths, package lists, root rewrites.
#pragma once

#include <string>

namespace bk {

// The text with its %NAME% references expanded and blanks and control characters around it
// removed; a text without "%" comes back untouched, and so does one the system cannot expand.
std::string ExpandEnvPath(const std::string& text);

// The full paths of the files of folder (not its subfolders, not hidden or system files) whose
// extension equals ext ignoring the case of A to Z, or of every file when ext is ".*"; each path
// followed by CR LF, in the order the folder lists them. Empty text for a missing folder.
// Pending window messages are handled once per entry.
std::string GetFileList(const std::string& folder, const std::string& ext);

// The text with every backslash written twice, as the REGEDIT4 export writes it.
std::string DoubleBackslash(const std::string& text);

// The whole file's bytes; the platform's stream errors when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The REGEDIT4 text with every occurrence of oldRoot, as the export writes it (backslashes
// doubled) and in any letter case, rewritten into newRoot, and its line ends normalised to
// CR LF: what a restore imports. A root is never replaced by an empty text: with an empty
// oldRoot or newRoot the text is returned unchanged (line ends apart).
std::string RewriteRootPath(const std::string& text, const std::string& oldRoot,
                            const std::string& newRoot);

// Writes the REGEDIT4 file rewritten by RewriteRootPath to target; file itself is only read,
// so a backup stays as it was saved through any number of restores. A missing file gives an
// empty target. File errors (EFOpenError, EFCreateError, EWriteError) propagate; target is
// replaced only when the new one is completely written.
void ReplaceRootPath(const std::string& file, const std::string& oldRoot,
                     const std::string& newRoot, const std::string& target);

// ReplaceRootPath into a new file of the temporary folder, named "*.reg" for the registry
// editor; returns its path. EFCreateError when no such file can be made.
std::string ReplaceRootPathInTempCopy(const std::string& file, const std::string& oldRoot,
                                      const std::string& newRoot);

} // namespace bk
