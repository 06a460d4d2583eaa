// The real system behind the commands' seams: registry, backup folder, files, jobs, undo sets,
// restore previews, the checks of what a set-up names, the backup folder's lock.
#pragma once

#include "app/commands/command_seams.h"
#include "platform/instance_lock.h"

namespace bk {

// Nine seam interfaces meet in one object, so the commands and the main window each reach the real
// system through the base they expect, while all of them share one lock_.
class SystemSeams : public Machine,
                    public BackupStore,
                    public PackageFolders,
                    public RegistryAccess,
                    public ArchiveJobs,
                    public UndoSets,
                    public RestorePreviews,
                    public SetupChecks,
                    public BackupLock {
public:
    SystemSeams() = default;

    // CommandSystem's parts are references: callers holding a const CommandSystem still call
    // non-const members such as FolderAsUsed through them. Each of the seven *this binds to the
    // base of that part's type, so this object must outlive every CommandSystem it hands out.
    CommandSystem ForCommands() { return {*this, *this, *this, *this, *this, *this, *this}; }

    bool WindowClassExists(const std::string& className) override;
    bool DebuggerPresent() override;
    void DetectDelphiVersions(TDelphiList* list) override;

    void CreateFolders(const BackupFolder& root, const BackupSet& set) override;
    void WriteRootPath(const BackupSet& set, const std::string& root) override;
    std::string ReadRootPath(const BackupSet& set) override;
    void WriteUserFolders(const BackupSet& set, const UserFolders& folders) override;
    // Empty when the set has no record of user folders; UserFolderRewritesOf then yields no
    // rewrites.
    std::optional<UserFolders> ReadUserFolders(const BackupSet& set) override;
    bool FileExists(const std::string& path) override;
    bool HasBackup(const BackupSet& set) override;
    void SettleCommit(const BackupSet& set) override;
    StagedBackup BeginStaging(const BackupSet& set, const TSavedFolderRows& archived) override;
    std::string CommitStaging(const BackupSet& staging, const BackupSet& set) override;
    void DiscardStaging(const BackupSet& staging) override;
    void WriteGetItList(const std::string& file,
                        const std::vector<GetItPackage>& packages) override;
    std::vector<GetItPackage> ReadGetItList(const std::string& file) override;

    std::vector<std::string> PackageFiles(const std::string& folder,
                                          const TSavedFolder& row) override;
    // The undo's plan and its run both build the system folder's undo target from this folder.
    std::string SystemPackageFolder() override;
    std::string WindowsFolder() override;
    // The undo refuses, before anything is written, an installation folder from its record that
    // fails this check.
    bool IsFullPath(const std::string& path) override;
    // The undo compares two results of this with SameTextAscii, ignoring the case of A to Z. A
    // system-folder record goes back only when its folder and the system folder now come out the
    // same, so two spellings that differ only in case still pass.
    std::string FolderAsUsed(const std::string& folder) override;
    std::vector<std::string> RemoveLeftovers(const std::string& folder) override;
    std::optional<std::vector<FileChange>> ChangesOf(const std::string& archive,
                                                     const std::string& folder,
                                                     const TSavedFolder& row) override;

    void ExportKey(const std::string& key, const std::string& file, bool replaceWhole) override;
    bool KeyExists(const std::string& key) override;
    void WriteString(const std::string& key, const std::string& name,
                     const std::string& value) override;
    std::string RewrittenCopy(const std::string& file, const std::string& oldRoot,
                              const std::string& newRoot, const PrefixPairs& userFolders) override;
    std::string ForeignKeys(const std::string& copy, const std::string& key) override;
    std::string ImportFile(const std::string& file) override;
    void RemoveCopy(const std::string& copy) override;

    std::unique_ptr<CompressJob> NewCompressJob() override;
    std::unique_ptr<ExtractJob> NewExtractJob() override;

    void Save(const UndoTarget& target, const UndoStamp& stamp, ArchiveJobs& jobs) override;
    std::optional<UndoRecord> Read(const BackupSet& undoSet, const UndoTarget& fallback) override;
    void KeepFor(const UndoRecord& kept, const UndoTarget& now, const std::string& restore,
                 ArchiveJobs& jobs) override;
    void NoteKeysLeft(const BackupSet& undoSet, const std::vector<KeyLeft>& keys) override;
    // The undo calls this with the record's keys replaced by the installation's keys as they are
    // now, and shows each line prefixed by its owner's name.
    std::vector<std::string> LaterWork(const UndoRecord& record) override;
    // The undo reads problem only on Failed, for its log line and its report; only Done counts the
    // set as undone.
    UndoOutcome Apply(const UndoRecord& record, std::string& problem, ArchiveJobs& jobs) override;
    // A true answer puts the installation on the plan's list of those changed since the restore,
    // just as a record marked kept over does.
    bool BackedUpSince(const UndoRecord& record, const BackupSet& installation) override;
    std::optional<LastRestore> ReadLast(const BackupFolder& folder) override;
    // The undo writes the last restore back with its last field true only when some set was
    // undone, the report is complete with no failed step, and that restore was not already marked
    // so.
    void WriteLast(const BackupFolder& folder, const LastRestore& last) override;
    std::string Now() override;

    std::vector<std::string> InstallationChanges(const TDelphiItem& item,
                                                 const BackupSet& set) override;
    std::vector<std::string> SystemFolderChanges(const BackupSet& system,
                                                 const std::string& systemFolder) override;
    std::vector<std::string> InstallationFindings(const TDelphiItem& item, const BackupSet& set,
                                                  const BackupSet& system,
                                                  TPackageImportsMemo& imports) override;

    std::vector<std::string> MissingPackages(const TDelphiItem& item) override;
    std::vector<TMissingRuntimePackage>
    MissingRuntimePackages(const TDelphiItem& item, const std::string& systemArchive,
                           TPackageImportsMemo& imports) override;
    std::vector<GetItPackage> InstalledGetItPackages(const TDelphiItem& item) override;
    UserFolders UserFoldersNow(const TDelphiItem& item) override;
    // Empty when the restored settings name no folder for the row; ExtractionFolder then falls
    // back on the folder the setting names now.
    std::string RestoredPackageFolder(const TDelphiItem& item, const TSavedFolder& row,
                                      const BackupSet& set,
                                      const PrefixPairs& userFolders) override;

    bool Take(const BackupFolder& folder, uint32_t waitMs) override;
    void Release() override;

private:
    // The only data member this class declares itself.
    InstanceLock lock_;
};

} // namespace bk
