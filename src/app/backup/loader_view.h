// This machine as the IDE's loader will see it: the folders it searches for a package's imports
// and the files it finds there, now or once a restore's archives are in place.
#pragma once

#include "catalogue/registered_packages.h"

#include <string>
#include <utility>
#include <vector>

namespace bk {

// An archive of a backup, and the folder a restore extracts it into.
using ArchiveInto = std::pair<std::string, std::string>;

// This machine now: its system folders (as each IDE sees them), the Windows folder, the PATH
// the user's programs inherit, and the files on its disks.
TMachineView ThisMachine();

// The machine once the archives are extracted into their folders: a file they put in place
// counts as there, and its imports are read as the archive holds it (from the disk where the
// file there has the entry's size and time, else from a copy of the entry extracted into a
// temporary folder and removed again). An archive that is not there adds nothing; one that
// cannot be read raises the engine's error.
TMachineView AfterRestore(const TMachineView& now, const std::vector<ArchiveInto>& archives);

} // namespace bk
