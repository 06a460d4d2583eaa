// The few things the commands ask of the system, each behind a narrow seam of its own, so that
// tests put a fake in the place of one and the commands never see how the system does it.
#pragma once

#include "app/backup/backup_folder.h"
#include "app/backup/backup_staging.h"
#include "app/backup/getit_packages.h"
#include "app/backup/undo_set.h"
#include "app/backup/user_folders.h"
#include "catalogue/delphi_list.h"
#include "catalogue/registered_packages.h"
#include "jobs/archive_job.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bk {

// The class of the IDE's main window: while one is open, no command may change its set-up.
inline constexpr char kIdeWindowClass[] = "TAppBuilder";

// What is installed and running on this machine, looked at before any command.
class Machine {
public:
    virtual ~Machine() = default;
    // A top-level window of a class (any title), an attached debugger.
    virtual bool WindowClassExists(const std::string& className) = 0;
    virtual bool DebuggerPresent() = 0;
    // Appends the installations registered for the current user, in the fixed version order.
    virtual void DetectDelphiVersions(TDelphiList* list) = 0;
};

// The backup folder on the disk.
class BackupStore {
public:
    virtual ~BackupStore() = default;
    // Creates the root and the set's folder where they are missing.
    virtual void CreateFolders(const BackupFolder& root, const BackupSet& set) = 0;
    virtual void WriteRootPath(const BackupSet& set, const std::string& root) = 0;
    virtual std::string ReadRootPath(const BackupSet& set) = 0;
    // The user folders recorded beside the root; none in a backup without the record.
    virtual void WriteUserFolders(const BackupSet& set, const UserFolders& folders) = 0;
    virtual std::optional<UserFolders> ReadUserFolders(const BackupSet& set) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // Whether the installation's set holds a backup to restore or verify.
    virtual bool HasBackup(const BackupSet& set) = 0;
    // Finishes or undoes a commit of the set a kill cut short, so that the set is the whole old
    // backup or the whole new one; raises when a file cannot be renamed or removed.
    virtual void SettleCommit(const BackupSet& set) = 0;
    // An installation's backup is written into a staging folder and put in place as one set;
    // archived are the folders the backup archives.
    virtual StagedBackup BeginStaging(const BackupSet& set, const TSavedFolderRows& archived) = 0;
    // The path that could not be replaced; empty when every file took its place.
    virtual std::string CommitStaging(const BackupSet& staging, const BackupSet& set) = 0;
    virtual void DiscardStaging(const BackupSet& staging) = 0;
    // The list of GetIt's packages a backup keeps; EIniFileException when it cannot be written.
    virtual void WriteGetItList(const std::string& file,
                                const std::vector<GetItPackage>& packages) = 0;
    virtual std::vector<GetItPackage> ReadGetItList(const std::string& file) = 0;
};

// The package files of a folder, and which folders may take them.
class PackageFolders {
public:
    virtual ~PackageFolders() = default;
    // The full paths of the folder's files of the row's kinds (its extensions).
    virtual std::vector<std::string> PackageFiles(const std::string& folder,
                                                  const TSavedFolder& row) = 0;
    virtual std::string SystemPackageFolder() = 0;
    // The Windows folder, without a trailing backslash; empty when unknown.
    virtual std::string WindowsFolder() = 0;
    // Whether a path names one place whatever the current folder and drive are.
    virtual bool IsFullPath(const std::string& path) = 0;
    // The folder as Windows will use it (normalised, links followed, its final path): what a
    // check of where files go must judge, never the setting's spelling.
    virtual std::string FolderAsUsed(const std::string& folder) = 0;
    // Removes the temporary files an extraction killed part way left in the folder; the paths
    // of those removed.
    virtual std::vector<std::string> RemoveLeftovers(const std::string& folder) = 0;
    // The files extracting archive writes into folder (with its trailing backslash) that are
    // missing there or differ (size, time or CRC): only those are written. None when the
    // archive cannot be read (the extraction then names the damage) or a file of the folder
    // cannot (saving the undo set then stops the restore).
    virtual std::optional<std::vector<FileChange>>
    ChangesOf(const std::string& archive, const std::string& folder, const TSavedFolder& row) = 0;
};

// The current user's registry.
class RegistryAccess {
public:
    virtual ~RegistryAccess() = default;
    // Exports a key as REGEDIT4 text, with the deletion line first when a restore replaces it
    // whole; ERegistryException when the key cannot be read (the file is then left as it was).
    virtual void ExportKey(const std::string& key, const std::string& file, bool replaceWhole) = 0;
    // Whether the key is there (an optional set-up key is saved only then).
    virtual bool KeyExists(const std::string& key) = 0;
    // Writes a string value, creating the key; ERegistryException when it cannot.
    virtual void WriteString(const std::string& key, const std::string& name,
                             const std::string& value) = 0;
    // The saved package list with the old root rewritten into the new one, then the user
    // folders' pairs, in a new temporary file whose path is returned; the saved file is only
    // read.
    virtual std::string RewrittenCopy(const std::string& file, const std::string& oldRoot,
                                      const std::string& newRoot,
                                      const PrefixPairs& userFolders) = 0;
    // Why the file (the copy about to be imported) may not be imported as the file of key
    // (below the current-user hive): the line naming another key (UTF-8, made printable); empty
    // when it keeps to that key and its subkeys.
    virtual std::string ForeignKeys(const std::string& copy, const std::string& key) = 0;
    // Imports a REGEDIT4 file, waiting a bounded time, and reads its keys back: empty when the
    // registry then holds what the file gives them, else why not (UTF-8), naming the key.
    virtual std::string ImportFile(const std::string& file) = 0;
    // Deletes a copy RewrittenCopy made, once it has been imported.
    virtual void RemoveCopy(const std::string& copy) = 0;
};

// What a restore replaces, saved beforehand, and putting it back.
class UndoSets {
public:
    virtual ~UndoSets() = default;
    // Raises when the set cannot be saved, so no restore goes ahead without a way back. The
    // set's archive work is done by jobs made by jobs.
    virtual void Save(const UndoTarget& target, const UndoStamp& stamp, ArchiveJobs& jobs) = 0;
    // The set's record, none when there is no set; fallback gives the folder and keys of a set
    // that has no record.
    virtual std::optional<UndoRecord> Read(const BackupSet& undoSet,
                                           const UndoTarget& fallback) = 0;
    // Gives the kept set to restore and moves aside what it still lists to move, in now's
    // folders; raises when a file cannot be moved.
    virtual void KeepFor(const UndoRecord& kept, const UndoTarget& now, const std::string& restore,
                         ArchiveJobs& jobs) = 0;
    // Records a digest of each key as the restore left it.
    virtual void NoteKeysLeft(const BackupSet& undoSet, const std::vector<KeyLeft>& keys) = 0;
    // What changed since the restore left it and an undo would throw away (UTF-8, one line each).
    virtual std::vector<std::string> LaterWork(const UndoRecord& record) = 0;
    // On failure problem says why (UTF-8).
    virtual UndoOutcome Apply(const UndoRecord& record, std::string& problem,
                              ArchiveJobs& jobs) = 0;
    // Whether the installation was backed up again after the set was made.
    virtual bool BackedUpSince(const UndoRecord& record, const BackupSet& installation) = 0;
    virtual std::optional<LastRestore> ReadLast(const BackupFolder& folder) = 0;
    virtual void WriteLast(const BackupFolder& folder, const LastRestore& last) = 0;
    // The local time now, as the records keep it.
    virtual std::string Now() = 0;
};

// What a restore would change, worked out without changing anything.
class RestorePreviews {
public:
    virtual ~RestorePreviews() = default;
    // One line (UTF-8) per change a restore of the installation from its set would make; an
    // unreadable backup file raises.
    virtual std::vector<std::string> InstallationChanges(const TDelphiItem& item,
                                                         const BackupSet& set) = 0;
    // The same of the system folder, from the system folder's set.
    virtual std::vector<std::string> SystemFolderChanges(const BackupSet& system,
                                                         const std::string& systemFolder) = 0;
    // One line (UTF-8) per thing a restore of the installation would leave missing: a package
    // its saved lists register whose file is not here, a runtime package those import that the
    // IDE will not find (what the restore brings back, from set and from the system folder's
    // set, counting as there), a GetIt package it had that is not installed here (with the one
    // command line that installs them). None are changes. Each package file is read through
    // imports, which keeps those that cannot be read.
    virtual std::vector<std::string> InstallationFindings(const TDelphiItem& item,
                                                          const BackupSet& set,
                                                          const BackupSet& system,
                                                          TPackageImportsMemo& imports) = 0;
};

// What an installation's set-up names that this machine does not have, found without changing
// anything.
class SetupChecks {
public:
    virtual ~SetupChecks() = default;
    // The packages the installation's lists (both IDEs') register now whose file is not on this
    // machine: full paths (system text).
    virtual std::vector<std::string> MissingPackages(const TDelphiItem& item) = 0;
    // The runtime packages the packages those lists register import and that the IDE will not
    // find when it loads them; the files of systemArchive (the system folder's archive a restore
    // still extracts; empty for none) count as there. Each package file is read through imports,
    // which keeps those that cannot be read.
    virtual std::vector<TMissingRuntimePackage>
    MissingRuntimePackages(const TDelphiItem& item, const std::string& systemArchive,
                           TPackageImportsMemo& imports) = 0;
    // The packages GetIt records as installed for the installation now.
    virtual std::vector<GetItPackage> InstalledGetItPackages(const TDelphiItem& item) = 0;
    // The folders the installation's paths lie below on this machine besides its root.
    virtual UserFolders UserFoldersNow(const TDelphiItem& item) = 0;
    // The package folder of the row that the library settings of set name once restored (with
    // the user folders rewritten), with a trailing backslash; empty when the backup's library
    // holds no such setting and the one now stays.
    virtual std::string RestoredPackageFolder(const TDelphiItem& item, const TSavedFolder& row,
                                              const BackupSet& set,
                                              const PrefixPairs& userFolders) = 0;
};

// The lock that keeps two Bokarins from writing one backup folder at once: a command that changes
// anything holds it from before it starts until its end.
class BackupLock {
public:
    virtual ~BackupLock() = default;
    // Takes the folder's lock, trying again for up to waitMs (0: once) while another Bokarin
    // holds it; false when it stays taken. Held until Release, or until the process ends.
    virtual bool Take(const BackupFolder& folder, uint32_t waitMs) = 0;
    virtual void Release() = 0;
};

// The seams a command works through.
struct CommandSystem {
    BackupStore& store;
    PackageFolders& packages;
    RegistryAccess& registry;
    ArchiveJobs& jobs;
    UndoSets& undo;
    RestorePreviews& previews;
    SetupChecks& checks;
};

} // namespace bk
