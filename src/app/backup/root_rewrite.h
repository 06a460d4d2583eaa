// Rewriting the installation root (and other saved folders) recorded in a saved registry file
// into the ones of this machine.
#pragma once

#include "app/backup/prefix_rewrite.h"

#include <string>
#include <vector>

namespace bk {

// One folder to rewrite: from, as the backup recorded it, into to, as it is here; both system
// text (the ANSI code page), usually ending in a backslash.
struct TPathRewrite {
    std::string from;
    std::string to;
};

// The whole file's bytes; the platform's stream errors when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The registry file (REGEDIT4 text, or the UTF-16 form, which stays UTF-16) with every occurrence
// of each pair's from, in any letter case, rewritten into its to, and its line ends normalised
// to CR LF: what a restore imports. Quoted names and strings are searched as the export writes
// them (backslashes doubled); the data of hex(2) and hex(7) values (expandable and multi-strings)
// is decoded in the file's encoding (ANSI bytes, or UTF-16LE), rewritten and written again as hex.
// The text is scanned once, left to right: where several pairs match at one place the longest
// from wins, and rewritten text is not searched again, so pairs never rewrite each other's
// results. A pair with an empty from or to is left out (a folder is never replaced by nothing).
// Then the user folders the backup recorded are rewritten by RewritePrefixes in every quoted
// string and every hex(2)/hex(7) string: after the rewrites, so a root below a user folder
// moves with the root.
std::string RewritePaths(const std::string& fileBytes, const std::vector<TPathRewrite>& rewrites,
                         const PrefixPairs& userFolders = {});

// RewritePaths with the one pair oldRoot → newRoot (none when either is empty).
std::string RewriteRootPath(const std::string& text, const std::string& oldRoot,
                            const std::string& newRoot, const PrefixPairs& userFolders = {});

// Writes the registry file rewritten by RewritePaths to target; file itself is only read, so a
// backup stays as it was saved through any number of restores. A missing file gives an empty
// target. File errors (EFOpenError, EFCreateError, EWriteError) propagate; target is replaced
// only when the new one is completely written.
void ReplacePaths(const std::string& file, const std::vector<TPathRewrite>& rewrites,
                  const std::string& target, const PrefixPairs& userFolders = {});
void ReplaceRootPath(const std::string& file, const std::string& oldRoot,
                     const std::string& newRoot, const std::string& target,
                     const PrefixPairs& userFolders = {});

// ReplacePaths into a new file of the temporary folder, named "*.reg" for the registry editor;
// returns its path. EFCreateError when no such file can be made.
std::string ReplacePathsInTempCopy(const std::string& file,
                                   const std::vector<TPathRewrite>& rewrites,
                                   const PrefixPairs& userFolders = {});
std::string ReplaceRootPathInTempCopy(const std::string& file, const std::string& oldRoot,
                                      const std::string& newRoot,
                                      const PrefixPairs& userFolders = {});

} // namespace bk
