// The real system behind the commands' seams.
#include "app/commands/system_seams.h"

#include "app/backup/archive_entries.h"
#include "app/backup/backup_check.h"
#include "app/backup/extraction_leftovers.h"
#include "app/backup/loader_view.h"
#include "app/backup/package_files.h"
#include "app/backup/registry_import.h"
#include "app/backup/restore_preview.h"
#include "app/backup/restored_package_folder.h"
#include "app/backup/root_rewrite.h"
#include "catalogue/installation_probe.h"
#include "catalogue/registered_packages.h"
#include "platform/date_time.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/folder_as_used.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "registry/reg_export.h"

#include <exception>

namespace bk {

bool SystemSeams::WindowClassExists(const std::string& className) {
    return TopLevelWindowExists(className);
}

// The bk:: qualifier is needed wherever the free function shares the member's name. Unqualified
// lookup inside a member finds the member first, and the call would recurse.
bool SystemSeams::DebuggerPresent() {
    return bk::DebuggerPresent();
}

void SystemSeams::DetectDelphiVersions(TDelphiList* list) {
    bk::DetectDelphiVersions(list);
}

// Folder creation, root and user-folder records, commit settling and staging all pass straight
// through. These seams add no checks of their own.
void SystemSeams::CreateFolders(const BackupFolder& root, const BackupSet& set) {
    CreateBackupFolders(root, set);
}

void SystemSeams::WriteRootPath(const BackupSet& set, const std::string& root) {
    bk::WriteRootPath(set, root);
}

std::string SystemSeams::ReadRootPath(const BackupSet& set) {
    return bk::ReadRootPath(set);
}

void SystemSeams::WriteUserFolders(const BackupSet& set, const UserFolders& folders) {
    bk::WriteUserFolders(set, folders);
}

std::optional<UserFolders> SystemSeams::ReadUserFolders(const BackupSet& set) {
    return bk::ReadUserFolders(set);
}

bool SystemSeams::FileExists(const std::string& path) {
    return bk::FileExists(path);
}

bool SystemSeams::HasBackup(const BackupSet& set) {
    return bk::HasBackup(set);
}

void SystemSeams::SettleCommit(const BackupSet& set) {
    bk::SettleCommit(set);
}

StagedBackup SystemSeams::BeginStaging(const BackupSet& set, const TSavedFolderRows& archived) {
    return bk::BeginStaging(set, archived);
}

std::string SystemSeams::CommitStaging(const BackupSet& staging, const BackupSet& set) {
    return bk::CommitStaging(staging, set);
}

void SystemSeams::DiscardStaging(const BackupSet& staging) {
    bk::DiscardStaging(staging);
}

void SystemSeams::WriteGetItList(const std::string& file,
                                 const std::vector<GetItPackage>& packages) {
    bk::WriteGetItList(file, packages);
}

std::vector<GetItPackage> SystemSeams::ReadGetItList(const std::string& file) {
    return bk::ReadGetItList(file);
}

std::vector<std::string> SystemSeams::PackageFiles(const std::string& folder,
                                                   const TSavedFolder& row) {
    // One listing per kind of file the row takes: none of them lists the others' files, so a
    // folder two rows share gives each row its own files only.
    std::vector<std::string> files;
    // The files found for each extension are appended in the order of the row's extensions. A row
    // with no extensions yields an empty list.
    for (const char* extension : row.extensions) {
        std::vector<std::string> found = ListFilesWithExtension(folder, extension);
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

std::string SystemSeams::SystemPackageFolder() {
    return bk::SystemPackageFolder();
}

std::string SystemSeams::WindowsFolder() {
    return bk::WindowsFolder();
}

bool SystemSeams::IsFullPath(const std::string& path) {
    return bk::IsFullPath(path);
}

std::string SystemSeams::FolderAsUsed(const std::string& folder) {
    return bk::FolderAsUsed(folder);
}

std::vector<std::string> SystemSeams::RemoveLeftovers(const std::string& folder) {
    return RemoveExtractionLeftovers(folder);
}

// A missing archive gives an empty list, since there is nothing to compare against. An archive
// that cannot be read gives nullopt, so callers can tell "no changes" from "cannot tell". Only
// std::exception is turned into nullopt; anything else thrown passes through.
std::optional<std::vector<FileChange>> SystemSeams::ChangesOf(const std::string& archive,
                                                              const std::string& folder,
                                                              const TSavedFolder& row) {
    if (!bk::FileExists(archive)) {
        return std::vector<FileChange>();
    }
    try {
        return ChangesOfFolder(archive, folder, AcceptedExtensions(row));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Always exports from HKEY_CURRENT_USER. replaceWhole is handed to the exporter unchanged.
void SystemSeams::ExportKey(const std::string& key, const std::string& file, bool replaceWhole) {
    ExportRegKey(HKEY_CURRENT_USER_KEY, key, file, replaceWhole);
}

bool SystemSeams::KeyExists(const std::string& key) {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER_KEY);
    // The key is opened without creating it, so checking for a missing key leaves the registry as
    // it was.
    return registry.OpenKey(key, false);
}

void SystemSeams::WriteString(const std::string& key, const std::string& name,
                              const std::string& value) {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER_KEY);
    // Opening with create set to true makes a missing key. A key that still cannot be opened
    // throws with its name rather than dropping the write.
    if (!registry.OpenKey(key, true)) {
        throw ERegistryException("Cannot open registry key '" + key + "'");
    }
    registry.WriteString(name, value);
}

std::string SystemSeams::RewrittenCopy(const std::string& file, const std::string& oldRoot,
                                       const std::string& newRoot, const PrefixPairs& userFolders) {
    // Returns the path of a temporary rewritten copy of the file. ForeignKeys and RemoveCopy take
    // such a copy by that path.
    return ReplaceRootPathInTempCopy(file, oldRoot, newRoot, userFolders);
}

std::string SystemSeams::ForeignKeys(const std::string& copy, const std::string& key) {
    return ForeignKeyProblem(copy, key);
}

std::string SystemSeams::ImportFile(const std::string& file) {
    return ImportAndCheck(file);
}

void SystemSeams::RemoveCopy(const std::string& copy) {
    RemoveFile(copy);
}

std::unique_ptr<CompressJob> SystemSeams::NewCompressJob() {
    return MakeCompressJob();
}

std::unique_ptr<ExtractJob> SystemSeams::NewExtractJob() {
    return MakeExtractJob();
}

void SystemSeams::Save(const UndoTarget& target, const UndoStamp& stamp, ArchiveJobs& jobs) {
    SaveUndoSet(target, stamp, jobs);
}

// The fallback target is passed along to ReadUndoSet together with the undo set being read.
std::optional<UndoRecord> SystemSeams::Read(const BackupSet& undoSet, const UndoTarget& fallback) {
    return ReadUndoSet(undoSet, fallback);
}

void SystemSeams::KeepFor(const UndoRecord& kept, const UndoTarget& now, const std::string& restore,
                          ArchiveJobs& jobs) {
    KeepUndoSetFor(kept, now, restore, jobs);
}

void SystemSeams::NoteKeysLeft(const BackupSet& undoSet, const std::vector<KeyLeft>& keys) {
    bk::NoteKeysLeft(undoSet, keys);
}

std::vector<std::string> SystemSeams::LaterWork(const UndoRecord& record) {
    return bk::LaterWork(record);
}

UndoOutcome SystemSeams::Apply(const UndoRecord& record, std::string& problem, ArchiveJobs& jobs) {
    return ApplyUndoSet(record, problem, jobs);
}

bool SystemSeams::BackedUpSince(const UndoRecord& record, const BackupSet& installation) {
    return bk::BackedUpSince(record, installation);
}

std::optional<LastRestore> SystemSeams::ReadLast(const BackupFolder& folder) {
    return ReadLastRestore(folder);
}

void SystemSeams::WriteLast(const BackupFolder& folder, const LastRestore& last) {
    WriteLastRestore(folder, last);
}

// The current time is returned as text, the form the undo and restore records keep.
std::string SystemSeams::Now() {
    return DateTimeText(bk::Now());
}

std::vector<std::string> SystemSeams::InstallationChanges(const TDelphiItem& item,
                                                          const BackupSet& set) {
    return PreviewRestore(item, set);
}

std::vector<std::string> SystemSeams::SystemFolderChanges(const BackupSet& system,
                                                          const std::string& systemFolder) {
    return PreviewSystemRestore(system, systemFolder);
}

std::vector<std::string> SystemSeams::InstallationFindings(const TDelphiItem& item,
                                                           const BackupSet& set,
                                                           const BackupSet& system,
                                                           TPackageImportsMemo& imports) {
    // The findings are judged against a fresh view of this machine, taken on each call.
    return PreviewRestoreFindings(item, set, system, ThisMachine(), imports);
}

std::vector<std::string> SystemSeams::MissingPackages(const TDelphiItem& item) {
    return MissingRegisteredPackages(item);
}

std::vector<TMissingRuntimePackage>
SystemSeams::MissingRuntimePackages(const TDelphiItem& item, const std::string& systemArchive,
                                    TPackageImportsMemo& imports) {
    // The machine is read once. That view serves both as the answer when there is no system
    // archive and as the starting point of the view after the restore.
    const TMachineView now = ThisMachine();
    if (systemArchive.empty()) {
        return MissingRuntimePackagesOfLists(item, now, imports);
    }
    TMachineView after = now;
    // The view after the restore assumes the archive is extracted into the 32-bit system folder.
    // For example, if the archive holds a runtime package that the system folder lacks now, that
    // package no longer counts as missing.
    try {
        // If AfterRestore throws, after keeps its copy of now. The check then behaves as if the
        // archive restored nothing.
        after = AfterRestore(now, {{systemArchive, now.systemFolder32}});
    } catch (const std::exception&) {
        // An archive that cannot be read brings nothing back; its own step names the damage.
    }
    return MissingRuntimePackagesOfLists(item, after, imports);
}

std::vector<GetItPackage> SystemSeams::InstalledGetItPackages(const TDelphiItem& item) {
    // GetIt packages are looked up by the item's version key alone.
    return bk::InstalledGetItPackages(item.VersionKey());
}

UserFolders SystemSeams::UserFoldersNow(const TDelphiItem& item) {
    return UserFoldersOf(item);
}

std::string SystemSeams::RestoredPackageFolder(const TDelphiItem& item, const TSavedFolder& row,
                                               const BackupSet& set,
                                               const PrefixPairs& userFolders) {
    return bk::RestoredPackageFolder(item, row, set, userFolders);
}

bool SystemSeams::Take(const BackupFolder& folder, uint32_t waitMs) {
    // A wait of 0 tries the folder's lock once and returns at once. Any other value waits up to
    // waitMs milliseconds. The lock is named from the backup folder, so two runs on the same
    // folder take the same lock.
    return waitMs == 0 ? lock_.TryAcquire(folder.LockName())
                       : lock_.Acquire(folder.LockName(), waitMs);
}

void SystemSeams::Release() {
    // Releases whatever lock_ holds. The folder is not needed here, because lock_ keeps the lock
    // it took.
    lock_.Release();
}

} // namespace bk
