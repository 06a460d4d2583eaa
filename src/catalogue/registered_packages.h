// The packages an installation's lists register, and which of them this machine does not have.
#pragma once

#include "catalogue/delphi_item.h"
#include "catalogue/saved_setup.h"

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

} // namespace bk
