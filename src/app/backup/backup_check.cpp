// Describing installations and checking their backup files.
#include "app/backup/backup_check.h"

#include "app/backup/getit_packages.h"
#include "app/backup/package_files.h"
#include "app/backup/registry_import.h"
#include "app/backup/rename_commit.h"
#include "app/backup/root_rewrite.h"
#include "catalogue/installation_probe.h"
#include "language/texts.h"
#include "platform/code_page.h"
#include "platform/date_time.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/reg_file_text.h"
#include "zip/archive_test.h"
#include "ziplib/dos_time.h"

#include <algorithm>

namespace bk {

namespace {

// A sound registry file is REGEDIT4 text that names the key it belongs to (key) and keys below
// it only: a restore refuses any other.
FileCheck CheckRegFile(const std::string& path, const std::string& key) {
    // The checks run in order and the first failure becomes the finding: missing, then not
    // REGEDIT4 text, then a key outside key. Any std::exception while reading becomes the
    // unreadable finding, with its ANSI message converted to UTF-8.
    if (!FileExists(path)) {
        return {path, false, Text(texts::kFindingMissing)};
    }
    try {
        if (!ParseRegFileText(ReadWholeFile(path))) {
            return {path, false, Text(texts::kFindingNotRegedit4)};
        }
        const std::string foreign = ForeignKeyProblem(path, key);
        if (!foreign.empty()) {
            return {path, false, Format(texts::kFindingForeignKeys, foreign)};
        }
    } catch (const std::exception& error) {
        return {path, false, Format(texts::kFindingUnreadable, AnsiToUtf8(error.what()))};
    }
    return {path, true, Text(texts::kFindingOk)};
}

// Runs the entry test and gathers each entry failure as "entry: cause", plus any whole-archive
// error. An exception from the test itself counts as one more problem.
FileCheck CheckArchive(const std::string& path) {
    if (!FileExists(path)) {
        return {path, false, Text(texts::kFindingMissing)};
    }
    std::vector<std::string> problems;
    int32_t passed = 0;
    try {
        const ArchiveTestResult result = TestArchive(path);
        passed = result.passed;
        for (const ArchiveTestFailure& failure : result.failures) {
            problems.push_back(failure.entry + ": " + failure.cause);
        }
        if (!result.error.empty()) {
            problems.push_back(result.error);
        }
    } catch (const std::exception& error) {
        problems.push_back(error.what());
    }
    if (problems.empty()) {
        // The archive is sound only when there is no problem at all; the finding then gives the
        // number of entries that passed.
        return {path, true, Format(texts::kFindingOkFiles, std::to_string(passed))};
    }
    std::string finding;
    for (size_t i = 0; i < problems.size(); ++i) {
        // The join text goes between problems, not before the first, so three problems read a,
        // join, b, join, c.
        finding += (i ? Text(texts::kFindingProblemJoin) : "") + AnsiToUtf8(problems[i]);
    }
    return {path, false, Format(texts::kFindingDamaged, finding)};
}

} // namespace

// Only the known-packages file and the package archive decide, each found under its own name or
// its aside name.
bool HasBackup(const BackupSet& set) {
    // A file a commit cut short left aside is the backup's until the commit is settled.
    for (const std::string& file : {set.KnownPackagesFile(), set.PackageArchive()}) {
        if (FileExists(file) || FileExists(AsideName(file))) {
            return true;
        }
    }
    return false;
}

InstallationDescription DescribeInstallation(const TDelphiItem& item, const BackupSet* set,
                                             size_t missingPackages) {
    InstallationDescription description;
    // Counts the .Bpl files in the package folder, whatever the backup state.
    description.packageFiles = ListFilesWithExtension(item.BplPath(), ".Bpl").size();
    if (set != nullptr && HasBackup(*set)) {
        // Takes the newest valid DOS time of the four files, passing over files that have none. If
        // none has one, latest stays 0, and that is what gets formatted.
        uint32_t latest = 0;
        for (const std::string& file : {set->KnownPackagesFile(), set->LibraryFile(),
                                        set->ConfigFile(), set->PackageArchive()}) {
            const uint32_t time = FindFileDosTime(file);
            if (time != kInvalidDosDateTime) {
                latest = std::max(latest, time);
            }
        }
        description.backupExists = true;
        description.backupTime = DosDateTimeText(latest);
    }
    // The lines follow a fixed order, with the backup line last.
    description.lines = {
        AnsiToUtf8(item.DelphiName()),
        Format(texts::kListVersion, AnsiToUtf8(item.Version())),
        Format(texts::kListRoot, AnsiToUtf8(InstallationRootOf(item.AppPath()))),
        Format(texts::kListPackageFolder, AnsiToUtf8(item.BplPath())),
        Format(texts::kListPackageFiles, std::to_string(description.packageFiles)),
        Format(texts::kListMissingPackages, std::to_string(missingPackages)),
        description.backupExists ? Format(texts::kListBackupMade, description.backupTime)
                                 : std::string(Text(texts::kListNoBackup)),
    };
    return description;
}

std::vector<FileCheck> VerifyBackup(const BackupSet& set, const TDelphiItem& item) {
    std::vector<FileCheck> checks;
    // What every backup saves is missing when it is not there; the later files are checked only
    // when they are: a backup of an older Bokarin, or of a key or folder that was not there, has
    // none.
    const auto checkKeys = [&](bool everyBackup) {
        for (const TSavedKey& key : SavedKeys()) {
            if (key.everyBackup == everyBackup && (everyBackup || FileExists(set.KeyFile(key)))) {
                checks.push_back(CheckRegFile(set.KeyFile(key), SavedKeyPath(item, key)));
            }
        }
    };
    const auto checkArchives = [&](bool everyBackup) {
        for (const TSavedFolder& folder : SavedFolders()) {
            const std::string archive = set.FolderArchive(folder);
            if (folder.everyBackup == everyBackup && (everyBackup || FileExists(archive))) {
                checks.push_back(CheckArchive(archive));
            }
        }
    };
    // The checks follow the backup's file list: every-backup keys, the root record, every-backup
    // archives, then the optional keys and archives, and the GetIt list last.
    checkKeys(true);
    // A present Config.dat with an empty RootPath entry is reported apart from a missing one.
    const std::string config = set.ConfigFile();
    if (!FileExists(config)) {
        checks.push_back({config, false, Text(texts::kFindingMissing)});
    } else if (ReadRootPath(set).empty()) {
        checks.push_back({config, false, Text(texts::kFindingNoRoot)});
    } else {
        checks.push_back({config, true, Text(texts::kFindingOk)});
    }
    checkArchives(true);
    checkKeys(false);
    checkArchives(false);
    if (FileExists(set.GetItList())) {
        // No readable size means the list was cut short, so the check fails with the cut finding.
        const std::optional<size_t> size = GetItListSize(set.GetItList());
        checks.push_back({set.GetItList(), size.has_value(),
                          size ? Format(texts::kFindingOkGetIt, std::to_string(*size))
                               : std::string(Text(texts::kFindingGetItCut))});
    }
    return checks;
}

// Only the system folder's package archive is checked; an empty list means there is no archive to
// check.
std::vector<FileCheck> VerifySystemBackup(const BackupSet& system) {
    const std::string archive = system.PackageArchive();
    if (!FileExists(archive)) {
        return {};
    }
    return {CheckArchive(archive)};
}

} // namespace bk
