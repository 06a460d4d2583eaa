// The packages an installation's lists register, which of them this machine does not have, and
// which runtime packages they import that Windows will not find when the IDE loads them.
#pragma once

#include "catalogue/delphi_item.h"
#include "catalogue/package_imports.h"
#include "catalogue/package_search.h"
#include "catalogue/saved_setup.h"
#include "platform/registry.h"

#include <functional>
#include <string>
#include <vector>

namespace bk {

// Each function takes the IDE by its platform: Win32 for the 32-bit IDE, Win64 for the 64-bit one.
//
// The key of the IDE's package list (the table's package list of its platform); empty when the
// installation keeps no version key (a 64-bit list needs one).
std::string RegisteredPackagesKey(const TDelphiItem& item, TPlatform ide);

// A registered name is taken as the IDE loads it: its $(NAME)s resolved as for the package
// folder, from the IDE's own variables ("Environment Variables x64" for the 64-bit IDE where it
// has them) and $(Platform) the IDE's own platform. A name nothing gives a value stays as written.
// Those of the registered names whose file is not on this machine, as full paths (expanded; one
// with a name that cannot be expanded as written, since the IDE cannot load it either). A bare
// file name, which the IDE looks for along the DLL search path, is not judged.
std::vector<std::string> MissingPackageFiles(const TDelphiItem& item,
                                             const std::vector<std::string>& registered,
                                             TPlatform ide);

// The same for every package list of the table as the registry holds it now, in the table's order
// (the 32-bit IDE's first).
std::vector<std::string> MissingRegisteredPackages(const TDelphiItem& item);

// This machine as Windows' loader sees it when an IDE loads its packages: the folders it searches
// besides a package's own and the IDE's bin, and the files it finds.
struct TMachineView {
    // The system folder as the 64-bit IDE sees it, and as the 32-bit IDE sees it (on 64-bit
    // Windows the 32-bit subsystem's, SysWOW64); empty when unknown.
    std::string systemFolder;
    std::string systemFolder32;
    // The Windows folder; empty when unknown.
    std::string windowsFolder;
    // The PATH the IDE inherits (InheritedSearchPath), its %NAME%s expanded.
    std::string path;
    // Whether a file is there; before a restore, also one the restore will put there.
    TFileExistsCheck exists;
    // The imports of a file exists() holds, as the IDE will find it.
    std::function<TPackageImports(const std::string& path)> read;
};

// The registry values a new process's PATH is made of: the machine's, then the user's.
struct TEnvironmentKeys {
    RegistryRoot machineRoot;
    std::string machineKey;
    RegistryRoot userRoot;
    std::string userKey;
};
// Windows' own: HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment and
// HKCU\Environment.
const TEnvironmentKeys& WindowsEnvironmentKeys();

// The PATH a program the user starts from the desktop inherits, as Windows makes it: the
// machine's "Path" value, then the user's, each with its %NAME%s expanded when it is of the
// expanding type; empty parts are harmless. Read from the registry rather than taken from this
// process: Bokarin may run elevated or from a console whose PATH the user changed, the IDE
// starts from the desktop with the registry's.
std::string InheritedSearchPath(const TEnvironmentKeys& keys = WindowsEnvironmentKeys());

// The folders the IDE of a platform searches for a package's imports besides the package's own:
// its bin folder (the folder of "App" for the 32-bit IDE, the root's bin64 for the 64-bit one),
// the system folders as it sees them and the Windows folder, and the folders of the PATH it runs
// with: the IDE's own "PATH" variable where it has one ("Environment Variables", the 64-bit
// IDE's twin where it has it), in which $(PATH) and %PATH% stand for the inherited PATH and the
// other $(NAME)s and %NAME%s are expanded; else the inherited PATH.
TPackageSearchPlaces IdeSearchPlaces(const TDelphiItem& item, TPlatform ide,
                                     const TMachineView& machine);

// A runtime package that packages an IDE's list registers import and that Windows will not find
// when the IDE loads them.
struct TMissingRuntimePackage {
    TPlatform ide = TPlatform::Win32;
    // As the first package that needs it imports it ("SynEdit_R.bpl").
    std::string name;
    // The registered packages that need it, expanded full paths, in the list's order.
    std::vector<std::string> neededBy;
};

// The runtime packages (imported names ending in .bpl) the registered names of an IDE's list need
// and that none of the IDE's search folders holds, one per name (ASCII case ignored), in the
// order first needed. Each registered file is read through imports: one that cannot be read is
// left to the memo's list of unreadable files and needs nothing here. A name whose file is not
// there, cannot be expanded, or is bare (found along the search, not judged) is not read.
std::vector<TMissingRuntimePackage>
MissingRuntimePackages(const TDelphiItem& item, const std::vector<std::string>& registered,
                       TPlatform ide, const TMachineView& machine, TPackageImportsMemo& imports);

// The same for every package list of the table as the registry holds it now, in the table's
// order (the 32-bit IDE's first).
std::vector<TMissingRuntimePackage> MissingRuntimePackagesOfLists(const TDelphiItem& item,
                                                                  const TMachineView& machine,
                                                                  TPackageImportsMemo& imports);

} // namespace bk
