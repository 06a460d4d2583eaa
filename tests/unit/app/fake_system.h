// A scripted system for the commands and the command line: every call is logged in order.
// The window's scripted view is window/fake_view.h.
#pragma once

#include "app/commands/command_seams.h"
#include "app/commands/commands.h"
#include "platform/registry.h"
#include "test_support.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace bk::test {

using Log = std::vector<std::string>;

// What a fake job was given, and how it behaves when run.
struct JobRecord {
    std::string kind; // "compress" or "extract"
    std::string files;
    std::string folder; // source folder or destination folder
    std::string archive;
    std::string baseArchive; // what a compress job builds on when it writes another file
    std::vector<std::string> extensions; // the entries an extract job accepts
    // Of those, the only ones an extract job writes; none when it was not told.
    std::optional<std::vector<std::string>> only;
    bool storeOnly = false; // a compress job told to store its files as they are
    bool failed = false;
};

// The backup root every fake path lies below.
inline constexpr char kFakeBackupRoot[] = "C:\\Tool\\Backup\\";

class FakeServices : public Machine,
                     public BackupStore,
                     public PackageFolders,
                     public RegistryAccess,
                     public ArchiveJobs,
                     public UndoSets,
                     public RestorePreviews,
                     public SetupChecks {
public:
    explicit FakeServices(Log& log) : log_(log) {}

    CommandSystem ForCommands() { return {*this, *this, *this, *this, *this, *this, *this}; }

    std::vector<TDelphiItem> installations;
    int ideWindowChecksOpen = 0; // how many lookups still find the IDE window
    std::vector<std::string> windowClassesAsked;
    bool debugger = false;
    std::map<std::string, std::string> rootPaths; // Config.dat contents by version
    std::set<std::string> existingFiles;
    std::set<std::string> versionsWithoutBackup;               // every other version has one
    std::set<std::string> failingArchives;                     // jobs on these archives fail
    std::map<std::string, std::vector<TJobSkip>> skippedFiles; // left out, by archive
    std::set<std::string> unverifiedArchives;                  // written, but the test fails
    std::map<std::string, std::string> damagedArchives;        // set aside as, by archive
    std::set<std::string> unreadableKeys;                      // their export raises
    std::set<std::string> existingKeys;                        // of the optional set-up keys
    std::set<std::string> failingImports;                      // these files' imports fail
    std::set<std::string> heldFiles; // backup files another program holds: not replaced
    std::map<std::string, std::string> damagedOnStaging; // archive set aside as, by archive
    // The keys exported with the deletion line first, for a restore to replace them whole.
    std::set<std::string> keysReplacedWhole;
    int tempCopies = 0;
    std::map<std::string, std::string> copiesOf; // the saved file of each temporary copy
    // Saved registry files whose copy names a key besides its own, with what the check says.
    std::map<std::string, std::string> foreignKeyFiles;
    std::vector<std::string> keyChecks; // "<saved file> <allowed key>", in order
    std::string throwIn;                // name of the helper that raises, once reached
    std::vector<JobRecord> jobs;
    std::function<void()> duringJob; // runs inside every job's Execute (user clicks, say)
    bool detectCalled = false;
    // What a restore would change, by version ("System32" for the system folder). An
    // installation not named has one package to replace; the system folder, nothing.
    std::map<std::string, std::vector<std::string>> restoreChanges;
    std::set<std::string> unreadableBackups; // versions whose preview raises
    // What a restore would leave missing, by version; none unless a test names some.
    std::map<std::string, std::vector<std::string>> restoreFindings;
    // Registered packages without their file, and GetIt's installed packages, by version.
    std::map<std::string, std::vector<std::string>> missingPackages;
    // Runtime packages the IDE will not find, by version; none unless a test names some.
    std::map<std::string, std::vector<TMissingRuntimePackage>> missingRuntime;
    // Package files the checks and previews of a version read and find damaged, by version;
    // every read of one is counted in packageReads.
    std::map<std::string, std::vector<std::string>> damagedPackages;
    std::map<std::string, int> packageReads;
    // The system folder's archives MissingRuntimePackages was told a restore still extracts.
    std::vector<std::string> systemArchivesComingBack;
    std::map<std::string, std::vector<GetItPackage>> installedGetIt;
    std::map<std::string, std::vector<GetItPackage>> getItLists; // saved lists, by file

    bool WindowClassExists(const std::string& className) override {
        windowClassesAsked.push_back(className);
        if (ideWindowChecksOpen == 0) {
            return false;
        }
        --ideWindowChecksOpen;
        return true;
    }
    bool DebuggerPresent() override { return debugger; }
    void DetectDelphiVersions(TDelphiList* list) override {
        detectCalled = true;
        for (const TDelphiItem& item : installations) {
            list->Add(std::make_unique<TDelphiItem>(item));
        }
    }

    void CreateFolders(const BackupFolder&, const BackupSet&) override {}
    void WriteRootPath(const BackupSet& set, const std::string& root) override {
        Call("WriteRootPath " + VersionOf(set) + " " + root);
        rootPaths[VersionOf(set)] = root;
    }
    std::string ReadRootPath(const BackupSet& set) override {
        Call("ReadRootPath " + VersionOf(set));
        return rootPaths[VersionOf(set)];
    }
    // The user folders each version's backup records; none unless a test or a backup writes them.
    std::map<std::string, UserFolders> savedUserFolders;
    void WriteUserFolders(const BackupSet& set, const UserFolders& folders) override {
        savedUserFolders[VersionOf(set)] = folders;
    }
    std::optional<UserFolders> ReadUserFolders(const BackupSet& set) override {
        const auto saved = savedUserFolders.find(VersionOf(set));
        return saved == savedUserFolders.end() ? std::nullopt
                                               : std::optional<UserFolders>(saved->second);
    }
    bool FileExists(const std::string& path) override { return existingFiles.count(path) > 0; }
    bool HasBackup(const BackupSet& set) override {
        return versionsWithoutBackup.count(VersionOf(set)) == 0;
    }
    // The sets settled, in order; kept apart from the log, which every command would fill.
    std::vector<std::string> settled;
    std::string settleFails; // the version whose settling raises
    void SettleCommit(const BackupSet& set) override {
        if (VersionOf(set) == settleFails) {
            throw std::runtime_error("Cannot rename " + set.KnownPackagesFile());
        }
        settled.push_back(VersionOf(set));
    }
    StagedBackup BeginStaging(const BackupSet& set, const TSavedFolderRows& archived) override {
        StagedBackup staged{set.Staging(), {}};
        for (const TSavedFolder& folder : archived) {
            const auto damaged = damagedOnStaging.find(set.FolderArchive(folder));
            if (damaged != damagedOnStaging.end()) {
                staged.damagedKeptAs.push_back(damaged->second);
            }
        }
        return staged;
    }
    std::string CommitStaging(const BackupSet& staging, const BackupSet& set) override {
        Call("CommitStaging " + VersionOf(set));
        for (const std::string& file : set.Files()) {
            if (heldFiles.count(file) > 0) {
                return file;
            }
        }
        for (const std::string& file : staging.Files()) {
            existingFiles.erase(file);
        }
        return {};
    }
    void DiscardStaging(const BackupSet& set) override { Call("DiscardStaging " + set.Folder()); }
    void WriteGetItList(const std::string& file,
                        const std::vector<GetItPackage>& packages) override {
        Call("WriteGetItList " + file);
        getItLists[file] = packages;
        existingFiles.insert(file);
    }
    std::vector<GetItPackage> ReadGetItList(const std::string& file) override {
        return getItLists[file];
    }

    // Two files of the row's first kind ("a.bpl", "b.bpl" in a package folder).
    std::vector<std::string> PackageFiles(const std::string& folder,
                                          const TSavedFolder& row) override {
        Call("PackageFiles " + folder);
        const std::string extension = row.extensions.front();
        return {folder + "a" + extension, folder + "b" + extension};
    }
    // As on 64-bit Windows: the 32-bit programs' system folder.
    std::string SystemPackageFolder() override { return "C:\\Windows\\SysWOW64\\"; }
    std::string WindowsFolder() override { return "C:\\Windows"; }
    // How Windows names a folder whose spelling differs from its path; every other one as given.
    std::map<std::string, std::string> foldersAsUsed;
    std::string FolderAsUsed(const std::string& folder) override {
        const auto used = foldersAsUsed.find(folder);
        return used == foldersAsUsed.end() ? folder : used->second;
    }
    // As on Windows: a drive and its backslash, or a share.
    bool IsFullPath(const std::string& path) override {
        return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') ||
               path.rfind("\\\\", 0) == 0;
    }

    std::map<std::string, std::vector<std::string>> leftovers; // by folder, until removed
    std::vector<std::string> cleared; // the folders whose leftovers were asked for, in order
    std::vector<std::string> RemoveLeftovers(const std::string& folder) override {
        cleared.push_back(folder);
        const std::vector<std::string> removed = leftovers[folder];
        leftovers.erase(folder);
        return removed;
    }
    // The files a restore writes, by archive; an archive not named reads as unreadable, and its
    // extraction writes whatever it holds.
    std::map<std::string, std::vector<FileChange>> folderChanges;
    std::optional<std::vector<FileChange>> ChangesOf(const std::string& archive, const std::string&,
                                                     const TSavedFolder&) override {
        const auto found = folderChanges.find(archive);
        return found == folderChanges.end() ? std::nullopt
                                            : std::optional<std::vector<FileChange>>(found->second);
    }

    void ExportKey(const std::string& key, const std::string& file, bool replaceWhole) override {
        if (unreadableKeys.count(key) > 0) {
            throw ERegistryException("Cannot read registry key '" + key + "'");
        }
        Call("ExportRegKey " + key + " " + file);
        if (replaceWhole) {
            keysReplacedWhole.insert(key);
        }
        existingFiles.insert(file);
    }
    bool KeyExists(const std::string& key) override { return existingKeys.count(key) > 0; }
    void WriteString(const std::string& key, const std::string& name,
                     const std::string& value) override {
        Call("WriteString " + key + " " + name + "=" + value);
    }
    std::string RewrittenCopy(const std::string& file, const std::string& oldRoot,
                              const std::string& newRoot, const PrefixPairs& userFolders) override {
        std::string call = "ReplaceRootPath " + file + " " + oldRoot + " " + newRoot;
        for (const PrefixPair& pair : userFolders) {
            call += " [" + pair.from + ">" + pair.to + "]";
        }
        Call(call);
        const std::string copy = "C:\\Temp\\BKR" + std::to_string(++tempCopies) + ".reg";
        copiesOf[copy] = file;
        return copy;
    }
    std::string ForeignKeys(const std::string& copy, const std::string& key) override {
        const std::string file = copiesOf.count(copy) ? copiesOf[copy] : copy;
        keyChecks.push_back(file + " " + key);
        return foreignKeyFiles.count(file) ? foreignKeyFiles[file] : "";
    }
    std::string ImportFile(const std::string& file) override {
        Call("Import " + file);
        return failingImports.count(file) == 0 ? ""
                                               : "HKEY_CURRENT_USER\\Software\\Borland（missing）";
    }
    void RemoveCopy(const std::string& copy) override { Call("RemoveCopy " + copy); }

    std::unique_ptr<CompressJob> NewCompressJob() override;
    std::unique_ptr<ExtractJob> NewExtractJob() override;

    // No undo sets unless a test asks for them; the targets saved are kept.
    std::vector<UndoTarget> undoTargets;
    void Save(const UndoTarget& target, const UndoStamp&, ArchiveJobs&) override {
        undoTargets.push_back(target);
    }
    std::optional<UndoRecord> Read(const BackupSet&, const UndoTarget&) override {
        return std::nullopt;
    }
    void KeepFor(const UndoRecord&, const UndoTarget&, const std::string&, ArchiveJobs&) override {}
    void NoteKeysLeft(const BackupSet& undoSet, const std::vector<KeyLeft>& keys) override {
        std::string rows;
        for (const KeyLeft& key : keys) {
            rows += std::string(" ") + key.row->fileName;
        }
        Call("NoteKeysLeft " + undoSet.Folder() + rows);
    }
    // What each undo folder's set finds changed since its restore; nothing unless named.
    std::map<std::string, std::vector<std::string>> laterWork;
    std::vector<std::string> LaterWork(const UndoRecord& record) override {
        return laterWork[record.target.undoSet.Folder()];
    }
    UndoOutcome Apply(const UndoRecord&, std::string&, ArchiveJobs&) override {
        return UndoOutcome::NothingSaved;
    }
    bool BackedUpSince(const UndoRecord&, const BackupSet&) override { return false; }
    std::optional<LastRestore> ReadLast(const BackupFolder&) override { return lastRestore; }
    void WriteLast(const BackupFolder&, const LastRestore& last) override { lastRestore = last; }
    std::string Now() override { return now; }
    std::optional<LastRestore> lastRestore;
    std::string now = "2026-12-15 10:00:00";

    std::vector<std::string> InstallationChanges(const TDelphiItem& item,
                                                 const BackupSet& set) override {
        if (unreadableBackups.count(item.Version()) > 0) {
            throw std::runtime_error("Cannot read " + set.KnownPackagesFile());
        }
        const auto changes = restoreChanges.find(item.Version());
        if (changes == restoreChanges.end()) {
            return {"文件 替换 a.bpl（大小 1 → 2）"};
        }
        return changes->second;
    }
    std::vector<std::string> SystemFolderChanges(const BackupSet&, const std::string&) override {
        return restoreChanges["System32"];
    }
    std::vector<std::string> InstallationFindings(const TDelphiItem& item, const BackupSet&,
                                                  const BackupSet&,
                                                  TPackageImportsMemo& imports) override {
        ReadDamaged(item, imports);
        return restoreFindings[item.Version()];
    }

    std::vector<std::string> MissingPackages(const TDelphiItem& item) override {
        return missingPackages[item.Version()];
    }
    std::vector<TMissingRuntimePackage>
    MissingRuntimePackages(const TDelphiItem& item, const std::string& systemArchive,
                           TPackageImportsMemo& imports) override {
        ReadDamaged(item, imports);
        systemArchivesComingBack.push_back(systemArchive);
        return missingRuntime[item.Version()];
    }
    std::vector<GetItPackage> InstalledGetItPackages(const TDelphiItem& item) override {
        return installedGetIt[item.Version()];
    }
    UserFolders foldersNow; // this machine's user folders, for every installation
    UserFolders UserFoldersNow(const TDelphiItem&) override { return foldersNow; }
    // The folder the restored library of a backup names, by the backup's archive of the row.
    std::map<std::string, std::string> restoredFolders;
    std::string RestoredPackageFolder(const TDelphiItem&, const TSavedFolder& row,
                                      const BackupSet& set, const PrefixPairs&) override {
        const auto restored = restoredFolders.find(set.FolderArchive(row));
        return restored == restoredFolders.end() ? std::string() : restored->second;
    }
    // Reads the version's damaged packages through the run's memo, as the real checks do.
    void ReadDamaged(const TDelphiItem& item, TPackageImportsMemo& imports) {
        for (const std::string& path : damagedPackages[item.Version()]) {
            imports.Of(path, [&] {
                ++packageReads[path];
                return TPackageImports{
                    TImportsOutcome::NotReadable, false, {}, "the import directory has no end"};
            });
        }
    }

    // Logs a call, or raises the error the test asked for at that helper.
    void Call(const std::string& entry) {
        if (!throwIn.empty() && entry.rfind(throwIn, 0) == 0) {
            throw std::runtime_error("Cannot write " + throwIn);
        }
        log_.push_back(entry);
    }
    Log& log() { return log_; }

    // The version text a set of the fake backup root belongs to.
    static std::string VersionOf(const BackupSet& set) {
        std::string version = set.Folder().substr(std::string(kFakeBackupRoot).size());
        if (!version.empty()) {
            version.pop_back();
        }
        // A staging folder's files are the version's own once committed.
        const size_t staging = version.find("\\Staging");
        return staging == std::string::npos ? version : version.substr(0, staging);
    }

private:
    Log& log_;
};

// One job that runs like the real ones do: progress, then completion or one error call.
template <class Interface> class FakeJob : public Interface {
public:
    FakeJob(FakeServices& services, std::string kind) : services_(services) { record_.kind = kind; }

    void SetOnProgress(TJobProgressEvent handler) override { onProgress_ = handler; }
    void SetOnComplete(TJobCompleteEvent handler) override { onComplete_ = handler; }
    void SetOnError(TJobErrorEvent handler) override { onError_ = handler; }
    void SetOnFile(TJobFileEvent handler) override { onFile_ = handler; }
    void SetArchiveName(const std::string& archiveName) override { record_.archive = archiveName; }
    void SetFolder(const std::string& folder) { record_.folder = folder; }
    void SetFileText(const std::string& files) { record_.files = files; }
    void SetBase(const std::string& archive) { record_.baseArchive = archive; }
    void SetExtensions(std::vector<std::string> extensions) {
        record_.extensions = std::move(extensions);
    }
    void SetOnly(std::vector<std::string> names) { record_.only = std::move(names); }
    void SetStore(bool storeOnly) { record_.storeOnly = storeOnly; }

    bool Execute() override {
        auto skipped = services_.skippedFiles.find(record_.archive);
        if (skipped != services_.skippedFiles.end()) {
            skipped_ = skipped->second;
        }
        record_.failed = services_.failingArchives.count(record_.archive) > 0 ||
                         !skipped_.empty() || VerifyFailed();
        services_.log().push_back(record_.kind + " " + record_.archive);
        services_.jobs.push_back(record_);
        if (services_.duringJob) {
            services_.duringJob();
        }
        for (size_t at = 0, end;
             onFile_ && (end = record_.files.find("\r\n", at)) != std::string::npos; at = end + 2) {
            onFile_(record_.files.substr(at, end - at));
        }
        if (onProgress_) {
            onProgress_(nullptr, 50);
        }
        if (record_.failed) {
            if (onError_) {
                onError_(nullptr);
            }
            return false;
        }
        if (onProgress_) {
            onProgress_(nullptr, 100);
        }
        if (onComplete_) {
            onComplete_(nullptr, 2);
        }
        return true;
    }

    const std::vector<TJobSkip>& Skipped() const override { return skipped_; }
    bool VerifyFailed() const { return services_.unverifiedArchives.count(record_.archive) > 0; }
    const std::string& DamagedArchiveKeptAs() const {
        auto kept = services_.damagedArchives.find(record_.archive);
        return kept == services_.damagedArchives.end() ? none_ : kept->second;
    }

private:
    FakeServices& services_;
    JobRecord record_;
    std::vector<TJobSkip> skipped_;
    std::string none_;
    TJobProgressEvent onProgress_;
    TJobCompleteEvent onComplete_;
    TJobErrorEvent onError_;
    TJobFileEvent onFile_;
};

class FakeCompressJob : public FakeJob<CompressJob> {
public:
    using FakeJob::FakeJob;
    void SetFiles(const std::string& files) override { SetFileText(files); }
    void SetSourceFolder(const std::string& folder) override { SetFolder(folder); }
    void SetBaseArchive(const std::string& archive) override { SetBase(archive); }
    bool VerifyFailed() const override { return FakeJob::VerifyFailed(); }
    const std::string& DamagedArchiveKeptAs() const override {
        return FakeJob::DamagedArchiveKeptAs();
    }
    void SetStoreOnly(bool storeOnly) override { SetStore(storeOnly); }
};

class FakeExtractJob : public FakeJob<ExtractJob> {
public:
    using FakeJob::FakeJob;
    void SetDestFolder(const std::string& folder) override { SetFolder(folder); }
    void SetAcceptedExtensions(std::vector<std::string> extensions) override {
        SetExtensions(std::move(extensions));
    }
    void SetOnlyEntries(std::vector<std::string> names) override { SetOnly(std::move(names)); }
};

inline std::unique_ptr<CompressJob> FakeServices::NewCompressJob() {
    return std::make_unique<FakeCompressJob>(*this, "compress");
}
inline std::unique_ptr<ExtractJob> FakeServices::NewExtractJob() {
    return std::make_unique<FakeExtractJob>(*this, "extract");
}

inline TDelphiItem MakeItem(const std::string& appPath, const std::string& version,
                            const std::string& name, const std::string& libraryKey,
                            const std::string& knownPackagesKey, const std::string& bplPath) {
    TDelphiItem item;
    item.SetAppPath(appPath);
    item.SetVersion(version);
    item.SetDelphiName(name);
    item.SetLibraryKey(libraryKey);
    item.SetKnownPackagesKey(knownPackagesKey);
    item.SetBplPath(bplPath);
    return item;
}

inline TDelphiItem Delphi7() {
    return MakeItem("C:\\D7\\Bin\\delphi32.exe", "7", "Delphi 7",
                    "Software\\Borland\\delphi\\7.0\\Library",
                    "Software\\Borland\\delphi\\7.0\\Known Packages", "C:\\D7\\Projects\\Bpl\\");
}

inline TDelphiItem DelphiXE() {
    return MakeItem("C:\\XE\\bin\\bds.exe", "15.0", "Delphi XE",
                    "Software\\Embarcadero\\BDS\\8.0\\Library",
                    "Software\\Embarcadero\\BDS\\8.0\\Known Packages",
                    "C:\\Users\\Public\\Documents\\RAD Studio\\8.0\\Bpl\\");
}

// A command's progress nobody watches.
class SilentProgress : public CommandProgress {
public:
    void Percent(int) override {}
    void JobFailed(const std::string&) override {}
};

// What a command told its progress sink.
class RecordedProgress : public CommandProgress {
public:
    void Percent(int percent) override { percents.push_back(percent); }
    void JobFailed(const std::string& text) override { failed.push_back(text); }
    void Reached(const std::string& shownName) override { reached.push_back(shownName); }
    void AtFile(const std::string& file) override { files.push_back(file); }

    std::vector<int> percents;
    std::vector<std::string> failed, reached, files;
};

// The closing message of a command that did not do all of its work because these steps failed.
inline std::string FailedSteps(const std::vector<std::string>& failures) {
    std::string text = "执行任务未全部完成！\n\n以下步骤失败：";
    for (const std::string& failure : failures) {
        text += "\n" + failure;
    }
    return text;
}

// The backup folder's lock, free unless another Bokarin is said to hold it. With a log, taking
// and letting go of it are logged in order with everything else.
class FakeLock : public BackupLock {
public:
    explicit FakeLock(Log* log = nullptr) : log_(log) {}

    bool heldElsewhere = false; // another Bokarin holds it
    bool held = false;
    std::vector<uint32_t> waits; // what each Take was given

    bool Take(const BackupFolder&, uint32_t waitMs) override {
        waits.push_back(waitMs);
        if (heldElsewhere) {
            return false;
        }
        held = true;
        if (log_ != nullptr) {
            log_->push_back("lock taken");
        }
        return true;
    }
    void Release() override {
        held = false;
        if (log_ != nullptr) {
            log_->push_back("lock released");
        }
    }

private:
    Log* log_;
};

// Both IDEs of 13 Florence: its version key, and a package folder, a compiled units' folder and
// a headers folder per platform.
inline TDelphiItem Florence() {
    const std::string key = "Software\\Embarcadero\\BDS\\37.0";
    TDelphiItem item =
        MakeItem("C:\\Program Files (x86)\\Embarcadero\\Studio\\37.0\\bin\\bds.exe", "BDS37.0",
                 "Delphi 13 Florence", key + "\\Library", key + "\\Known Packages",
                 "C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\37.0\\Bpl\\");
    item.SetVersionKey(key);
    item.SetBplPath64("C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\37.0\\Bpl\\Win64\\");
    const std::string common = "C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\37.0\\";
    item.SetDcpPath(common + "Dcp\\");
    item.SetDcpPath64(common + "Dcp\\Win64\\");
    item.SetHppPath(common + "hpp\\Win32\\");
    item.SetHppPath64(common + "hpp\\Win64\\");
    return item;
}

// The commands over the fake system, logging into a scratch folder's log.
class FakeCommands {
public:
    explicit FakeCommands(FakeServices& services)
        : log_(scratch_.SystemPath("Bokarin.log")),
          commands_(BackupFolder(kFakeBackupRoot), services.ForCommands(), log_) {}
    Commands& commands() { return commands_; }
    // The log's lines, without their line ends.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        const std::string text = ReadFile(scratch_.Path() / "Bokarin.log");
        for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
            lines.push_back(text.substr(at, end - at));
        }
        return lines;
    }

private:
    ScratchFolder scratch_;
    CommandLog log_;
    Commands commands_;
};

// Undo sets kept in memory by folder, with every save and application logged in the same
// sequence as everything else.
class UndoServices : public FakeServices {
public:
    using FakeServices::FakeServices;
    std::map<std::string, UndoRecord> sets;
    std::map<std::string, UndoOutcome> outcomes; // by undo folder; Done where none is given
    std::vector<UndoRecord> applied;             // as the command gave them, in order
    std::set<std::string> backedUpSince;         // undo folders whose installation was
    bool failSave = false;

    // A set the restore marked restore made, as the restore would have saved it: the package
    // folder's alone.
    void Seed(const std::string& folder, const std::string& packageFolder,
              const std::string& restore) {
        sets.insert_or_assign(folder,
                              UndoRecord{{BackupSet(folder, BackupSet::Kind::Undo),
                                          {{&PackageFolderRow(TPlatform::Win32), packageFolder}},
                                          "",
                                          ""},
                                         {restore, "2026-12-01 09:00:00", false}});
    }

    // Logs the archive of each of the set's folders (empty where none is extracted).
    void Save(const UndoTarget& target, const UndoStamp& stamp, ArchiveJobs&) override {
        if (failSave) {
            throw std::runtime_error("Cannot save the undo set");
        }
        std::string archives;
        for (const UndoFolder& folder : target.folders) {
            archives += folder.archive + " ";
        }
        Call("SaveUndoSet " + target.undoSet.Folder() + " " + archives + stamp.restore);
        sets.insert_or_assign(target.undoSet.Folder(), UndoRecord{target, stamp});
    }
    std::optional<UndoRecord> Read(const BackupSet& undoSet, const UndoTarget&) override {
        const auto found = sets.find(undoSet.Folder());
        return found == sets.end() ? std::nullopt : std::optional<UndoRecord>(found->second);
    }
    void KeepFor(const UndoRecord& kept, const UndoTarget&, const std::string& restore,
                 ArchiveJobs&) override {
        const std::string& folder = kept.target.undoSet.Folder();
        Call("KeepUndoSet " + folder + " " + restore);
        sets.at(folder).stamp.restore = restore;
        sets.at(folder).stamp.keptOver = true;
    }
    UndoOutcome Apply(const UndoRecord& record, std::string& problem, ArchiveJobs&) override {
        const std::string& folder = record.target.undoSet.Folder();
        const std::string packageFolder =
            record.target.FolderOf(PackageFolderRow(TPlatform::Win32));
        Call("ApplyUndoSet " + folder + " " + packageFolder);
        applied.push_back(record);
        const UndoOutcome outcome = outcomes.count(folder) ? outcomes[folder] : UndoOutcome::Done;
        if (outcome == UndoOutcome::Failed) {
            problem = "cannot delete from " + packageFolder;
        } else if (outcome == UndoOutcome::Done) {
            sets.erase(folder);
        }
        return outcome;
    }
    bool BackedUpSince(const UndoRecord& record, const BackupSet&) override {
        return backedUpSince.count(record.target.undoSet.Folder()) > 0;
    }
};

} // namespace bk::test
