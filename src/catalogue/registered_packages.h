// The packages an installation's lists register, and which of them this machine does not have.
#pragma once

#include "catalogue/delphi_item.h"

#include <string>
#include <vector>

namespace bk {

// Which IDE's list: the 32-bit one's "Known Packages", or the 64-bit one's "Known Packages x64".
enum class TIdeBits { Ide32, Ide64 };

// The key of the IDE's package list; empty when the installation keeps no version key (a 64-bit
// list needs one).
std::string RegisteredPackagesKey(const TDelphiItem& item, TIdeBits ide);

// A registered name is taken as the IDE loads it: its $(NAME)s resolved as for the package
// folder, from the IDE's own variables ("Environment Variables x64" for the 64-bit IDE where it
// has them) and $(Platform) the IDE's own platform. A name nothing gives a value stays as written.
// Those of the registered names whose file is not on this machine, as full paths (expanded; one
// with a name that cannot be expanded as written, since the IDE cannot load it either). A bare
// file name, which the IDE looks for along the DLL search path, is not judged.
std::vector<std::string> MissingPackageFiles(const TDelphiItem& item,
                                             const std::vector<std::string>& registered,
                                             TIdeBits ide);

// The same for both of the installation's lists as the registry holds them now, the 32-bit
// IDE's first.
std::vector<std::string> MissingRegisteredPackages(const TDelphiItem& item);

} // namespace bk
