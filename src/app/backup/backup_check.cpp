// Describing installations and checking their backup files.
#include "app/backup/backup_check.h"

#include "app/backup/getit_packages.h"
#include "app/backup/package_files.h"
#include "app/backup/registry_import.h"
#include "app/backup/rename_commit.h"
#include "app/backup/root_rewrite.h"
#include "catalogue/installation_probe.h"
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
    if (!FileExists(path)) {
        return {path, false, "缺少"};
    }
    try {
        if (!ParseRegFileText(ReadWholeFile(path))) {
            return {path, false, "不是REGEDIT4文件"};
        }
        const std::string foreign = ForeignKeyProblem(path, key);
        if (!foreign.empty()) {
            return {path, false, "含有不属于它的注册表项，还原时不会导入：" + foreign};
        }
    } catch (const std::exception& error) {
        return {path, false, std::string("无法读取：") + AnsiToUtf8(error.what())};
    }
    return {path, true, "正常"};
}

FileCheck CheckArchive(const std::string& path) {
    if (!FileExists(path)) {
        return {path, false, "缺少"};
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
        return {path, true, "正常，" + std::to_string(passed) + " 个文件"};
    }
    std::string finding = "损坏：";
    for (size_t i = 0; i < problems.size(); ++i) {
        finding += (i ? "；" : "") + AnsiToUtf8(problems[i]);
    }
    return {path, false, finding};
}

} // namespace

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
    description.packageFiles = ListFilesWithExtension(item.BplPath(), ".Bpl").size();
    if (set != nullptr && HasBackup(*set)) {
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
    description.lines = {
        AnsiToUtf8(item.DelphiName()),
        "  版本：" + AnsiToUtf8(item.Version()),
        "  根目录：" + AnsiToUtf8(InstallationRootOf(item.AppPath())),
        "  包目录：" + AnsiToUtf8(item.BplPath()),
        "  .bpl文件：" + std::to_string(description.packageFiles) + " 个",
        "  缺少文件的注册包：" + std::to_string(missingPackages),
        "  备份：" + (description.backupExists ? "有，" + description.backupTime : "无"),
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
    checkKeys(true);
    const std::string config = set.ConfigFile();
    if (!FileExists(config)) {
        checks.push_back({config, false, "缺少"});
    } else if (ReadRootPath(set).empty()) {
        checks.push_back({config, false, "没有记录根目录"});
    } else {
        checks.push_back({config, true, "正常"});
    }
    checkArchives(true);
    checkKeys(false);
    checkArchives(false);
    if (FileExists(set.GetItList())) {
        const std::optional<size_t> size = GetItListSize(set.GetItList());
        checks.push_back({set.GetItList(), size.has_value(),
                          size ? "正常，" + std::to_string(*size) + " 个GetIt包"
                               : std::string("损坏：GetIt包列表不完整")});
    }
    return checks;
}

std::vector<FileCheck> VerifySystemBackup(const BackupSet& system) {
    const std::string archive = system.PackageArchive();
    if (!FileExists(archive)) {
        return {};
    }
    return {CheckArchive(archive)};
}

} // namespace bk
