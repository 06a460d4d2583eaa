// /list and /verify: what is installed and backed up, and whether each backup file is sound.
#pragma once

#include "app/backup/backup_folder.h"
#include "catalogue/delphi_item.h"

#include <string>
#include <vector>

namespace bk {

// One checked file: its full path (ANSI), whether it is sound, and the finding (UTF-8).
struct FileCheck {
    std::string path;
    bool ok = false;
    std::string finding;
};

// What /list says of one installation.
struct InstallationDescription {
    // Name, version text, root folder, package folder, number of package files, the registered
    // packages without their file, and whether there is a backup and when it was made (UTF-8).
    std::vector<std::string> lines;
    size_t packageFiles = 0;
    bool backupExists = false;
    // Local time of the newest of the backup's original files, "YYYY-MM-DD hh:mm:ss".
    std::string backupTime;
};

// The installation as /list describes it, with its backup in set (none when null) and the count
// of its registered packages that lack their file.
InstallationDescription DescribeInstallation(const TDelphiItem& item, const BackupSet* set,
                                             size_t missingPackages);

// True when the installation's backup folder holds a backup to restore or verify.
bool HasBackup(const BackupSet& set);

// Checks the four files of the installation's backup: each registry file readable as REGEDIT4
// and naming no key but the installation's own key of its row (and keys below it),
// the root record present with a root folder, every entry of the package archive decoded and its
// CRC checked; then each set-up key file and the Win64 package archive the backup holds (one it
// lacks is no fault).
std::vector<FileCheck> VerifyBackup(const BackupSet& set, const TDelphiItem& item);
// The same for the system folder's archive; nothing when there is none.
std::vector<FileCheck> VerifySystemBackup(const BackupSet& system);

} // namespace bk
