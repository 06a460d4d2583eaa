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

// The REGEDIT4 text with every occurrence of oldRoot rewritten as ReplaceRootPath does it, line
// ends normalised to CR LF; what a restore imports, without touching the file.
std::string RewriteRootPath(const std::string& text, const std::string& oldRoot,
                            const std::string& newRoot);

// Rewrites every occurrence of oldRoot, as the export writes it (backslashes doubled) and in
// any letter case, into newRoot inside a REGEDIT4 file, normalising its line ends to CR LF. A
// missing file becomes an empty one. File errors (EFCreateError, EWriteError) propagate; the
// file is replaced only when the new one is completely written.
void ReplaceRootPath(const std::string& file, const std::string& oldRoot,
                     const std::string& newRoot);

} // namespace bk
