// The package folder a restore's library settings name: where the restored IDE will look for
// the package files the restore brings back.
#pragma once

#include "app/backup/backup_folder.h"
#include "app/backup/prefix_rewrite.h"
#include "catalogue/delphi_item.h"

#include <string>

namespace bk {

// The output setting of the row's kind ("Package DPL Output", "Package DCP Output", "HPP Output
// Directory") the saved library text (the backup's "SearchPath.reg") gives the row's platform, with
// the user folders rewritten as the restore rewrites that file; empty when it gives none (the
// restore then leaves the setting as it is now) or the text is no REGEDIT4 text.
std::string SavedPackageOutput(const TDelphiItem& item, const TSavedFolder& row,
                               const std::string& libraryText, const PrefixPairs& rewrites);

// The folder, with a trailing backslash, that setting names once the restore has imported it,
// its $(NAME)s expanded as the installation probe expands them on this machine; empty when the
// backup's library holds no such setting (or the installation has no version row or key to
// look it up by). The backup's library file is read when it is there.
std::string RestoredPackageFolder(const TDelphiItem& item, const TSavedFolder& row,
                                  const BackupSet& set, const PrefixPairs& rewrites);

} // namespace bk
