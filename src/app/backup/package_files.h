// Where package files are and which they are: folder listings and the system folder.
#pragma once

#include <string>
#include <vector>

namespace bk {

// The text with its %NAME% references expanded and blanks and control characters around it
// removed; a text without "%" comes back untouched, and so does one the system cannot expand.
std::string ExpandEnvPath(const std::string& text);

// The full paths of the files of folder (not its subfolders, not hidden or system files) whose
// extension equals ext ignoring the case of A to Z, or of every file when ext is ".*"; in the
// order the folder lists them. None for a missing folder. Pending window messages are handled
// once per entry.
std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& ext);

// The paths joined, each followed by CR LF: the file list a compress job takes.
std::string JoinAsLines(const std::vector<std::string>& paths);

// Why a folder may not take an installation's package files. A drive root or a share would
// spread them over a whole volume (and a restore write there); the Windows folder is the system
// folder's step's alone, with its own mapping for 32-bit programs.
enum class PackageFolderRisk { None, DriveRoot, Share, InsideWindows };

// The folder's risk, judged on its text with "." and ".." resolved, letters A to Z compared
// ignoring case; windowsFolder is the Windows folder ("C:\Windows"), ignored when empty.
PackageFolderRisk RiskOfPackageFolder(const std::string& folder, const std::string& windowsFolder);

// The Windows folder, without a trailing backslash.
std::string WindowsFolder();

// The Windows system folder as the IDEs see it: they are 32-bit programs, so the packages they
// put there are where Windows shows 32-bit programs that folder (SysWOW64 on 64-bit Windows), not
// in the one a 64-bit program sees under that name.
std::string SystemPackageFolder();

} // namespace bk
