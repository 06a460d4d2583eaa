// /diff: what a restore would change, worked out without changing anything.
#pragma once

#include "app/backup/backup_folder.h"
#include "catalogue/delphi_item.h"

#include <string>
#include <vector>

namespace bk {

// One printed line (UTF-8) per change a restore of the installation would make: package-list values
// (and those of the other lists it saves: the 64-bit IDE's packages, disabled packages, experts,
// the IDE's variables, each named by its key) added, removed or changed (the saved list read after
// the root rewrite the restore makes), library values added or changed, and package files that
// would be added or replaced (compared by size, time and CRC). The platform's errors (an unreadable
// backup file, say) propagate.
std::vector<std::string> PreviewRestore(const TDelphiItem& item, const BackupSet& set);

// One printed line (UTF-8) per thing a restore would leave missing, none of them a change: a
// package the saved lists (both IDEs') register whose file this machine lacks ("注册包 缺少文件
// <path>"), a GetIt package the backup recorded that is not installed here ("GetIt 未安装 ...")
// and then the one command line that installs those.
std::vector<std::string> PreviewRestoreFindings(const TDelphiItem& item, const BackupSet& set);

// The package files a restore of the system folder from its archive would add or replace.
std::vector<std::string> PreviewSystemRestore(const BackupSet& system,
                                              const std::string& systemFolder);

} // namespace bk
