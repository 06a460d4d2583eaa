// Which of the packages a package imports Windows will not find when the IDE loads it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bk {

// Whether a file exists at a path: FileExists in the program, a fake in the tests.
using TFileExistsCheck = std::function<bool(const std::string& path)>;

// The folders the IDE's loading of a package searches for its imports, besides the package's
// own folder, each in the system's form (a trailing backslash or none).
struct TPackageSearchPlaces {
    // The IDE's bin folder: "bin" for the 32-bit IDE, "bin64" for the 64-bit one.
    std::string ideBin;
    // The system folders as the IDE sees them (for the 32-bit IDE on 64-bit Windows, the
    // 32-bit subsystem's: ThirtyTwoBitView of System32) and the Windows folder.
    std::vector<std::string> systemFolders;
    // The folders of the PATH the IDE runs with, in order: SplitSearchPath's parts with their
    // %NAME%s expanded by the caller.
    std::vector<std::string> pathFolders;
};

// The folders of a PATH text, in order: the parts between the ';'s, blanks around them and one
// pair of enclosing double quotes removed, empty parts skipped. Every ';' separates, inside
// quotes too. %NAME% references stay as written, for the caller to expand.
std::vector<std::string> SplitSearchPath(const std::string& pathText);

// The folders searched, in order: the package's own folder, the IDE's bin folder, the system
// folders, the PATH folders. Empty ones are left out, and a folder named again (in any ASCII
// case, with or without a trailing backslash) is searched once, at its first place.
std::vector<std::string> PackageSearchFolders(const std::string& packagePath,
                                              const TPackageSearchPlaces& places);

// Those of a package's imported names that end in ".bpl" (any ASCII case) and that none of the
// search folders holds, in the order given, each name once (ASCII case ignored). Other imports
// (kernel32.dll and the like) are Windows' own business and are not judged. A name that is a
// full path is looked for there only.
std::vector<std::string> MissingImportedPackages(const std::string& packagePath,
                                                 const std::vector<std::string>& imports,
                                                 const TPackageSearchPlaces& places,
                                                 const TFileExistsCheck& exists);

} // namespace bk
