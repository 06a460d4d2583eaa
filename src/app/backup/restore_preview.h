// /diff: what a restore would change, worked out without changing anything.
#pragma once

#include "app/backup/backup_folder.h"
#include "catalogue/delphi_item.h"
#include "catalogue/registered_packages.h"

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
// <path>"), then a runtime package those packages import that the IDE will not find ("注册包
// 缺少运行时包 SynEdit_R.bpl（SynEditDD.bpl 需要）"), a GetIt package the backup recorded that is
// not installed here ("GetIt 未安装 ...") and then the one command line that installs those.
// What the restore's archives bring back, the system folder's (system, into machine's
// systemFolder32) included, counts as there, and a package is read as they hold it. Each package
// is read through imports; one that cannot be read is left in its list of unreadable files.
std::vector<std::string> PreviewRestoreFindings(const TDelphiItem& item, const BackupSet& set,
                                                const BackupSet& system,
                                                const TMachineView& machine,
                                                TPackageImportsMemo& imports);

// How /diff and a restore's notice name a runtime package that is missing: its name, then the
// file names of the registered packages that need it ("SynEdit_R.bpl（SynEditDD.bpl 需要）";
// UTF-8).
std::string MissingRuntimePackageText(const TMissingRuntimePackage& missing);

// The package files a restore of the system folder from its archive would add or replace.
std::vector<std::string> PreviewSystemRestore(const BackupSet& system,
                                              const std::string& systemFolder);

} // namespace bk
