// The DLLs a package's import directory names: the modules Windows must find to load it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bk {

class TStream;

// What reading a module's import directory came to.
enum class TImportsOutcome {
    Read,        // dlls holds the names (none for a module that imports nothing)
    CannotOpen,  // the file could not be opened or read: problem holds the system's reason
    NotReadable, // not a readable package: no PE module, or headers or import directory
                 // damaged; problem says what
};

struct TPackageImports {
    TImportsOutcome outcome = TImportsOutcome::NotReadable;
    // PE32+ (a 64-bit module); PE32 (32-bit) otherwise. Meaningful when the headers were read.
    bool pe32Plus = false;
    // The names as the file writes them (the bytes of its ANSI names), in the directory's
    // order; a name the directory lists twice, in any ASCII case, is given once.
    std::vector<std::string> dlls;
    // Why the outcome is not Read, in English, for the log: "the import directory has no end".
    std::string problem;
};

// Reads the headers and the import directory of a PE32 or PE32+ module (a .bpl, a .dll), not
// the rest of the file. Every offset and size is checked against the stream's size and every
// list and name is bounded, so damaged or hostile bytes give NotReadable in bounded time and
// memory; no exception escapes.
TPackageImports ReadPackageImports(TStream& stream);

// The same for a file, opened for reading and shared with every other open (the IDE may hold
// it loaded).
TPackageImports ReadPackageImports(const std::string& fileName);

// A package whose imports could not be read, and why (English, for the log).
struct TUnreadablePackage {
    std::string path;
    std::string problem;
};

// The imports of the packages one command looks at, each file read once however often it is
// asked for: both IDEs' lists, an installation started with a registry key of its own and the
// checks of one command name the same files again. Made for one command and dropped with it,
// so a later command reads the files afresh.
class TPackageImportsMemo {
public:
    // The imports of the file at path (ASCII case ignored), from read the first time it is asked
    // for; the reference stays valid as long as the memo.
    const TPackageImports& Of(const std::string& path,
                              const std::function<TPackageImports()>& read);
    // The files asked for since the last call whose imports could not be read (damaged, or not
    // to be opened), each once, in the order read: for the command's log.
    std::vector<TUnreadablePackage> TakeUnreadable();

private:
    std::map<std::string, TPackageImports> read_;
    std::vector<TUnreadablePackage> unreadable_;
};

} // namespace bk
