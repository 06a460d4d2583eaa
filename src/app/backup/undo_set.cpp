// Saving and applying the undo set of a restore.
#include "app/backup/undo_set.h"

#include "app/backup/archive_entries.h"
#include "app/backup/registry_import.h"
#include "app/backup/rename_commit.h"
#include "app/backup/root_rewrite.h"
#include "catalogue/delphi_versions.h"
#include "jobs/entry_names.h"
#include "language/texts.h"
#include "platform/code_page.h"
#include "platform/date_time.h"
#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/ini_file.h"
#include "platform/path.h"
#include "platform/printable_text.h"
#include "platform/registry.h"
#include "registry/reg_export.h"
#include "ziplib/dos_time.h"

#include <sstream>

namespace bk {

namespace {

// The key exported as it is now, with its deletion line first, whatever a backup does with it:
// importing it replaces the key whole, dropping values and subkeys that a restore added.
void ExportReplacingKey(const std::string& key, const std::string& file) {
    ExportRegKey(HKEY_CURRENT_USER_KEY, key, file, true);
    if (!FileExists(file)) {
        throw Exception("Cannot create file \"" + file + "\"");
    }
}

const char kUndoSection[] = "Undo";
// Stands for "no value" in the record: no value the IDE writes looks like it.
const char kNoValue[] = "<none>";

// Puts the flag back as the set found it: its value, or no value at all.
bool PutFlagBack(const BackupSet& set, const std::string& globalsKey, std::string& problem) {
    if (globalsKey.empty() || !FileExists(set.UndoRecordFile())) {
        return true;
    }
    const TIniFile ini(set.UndoRecordFile());
    const std::string before = ini.ReadString(kUndoSection, kForceEnvOptionsUpdate, kNoValue);
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER_KEY);
    if (!registry.OpenKey(globalsKey, before != kNoValue)) {
        return true; // no key, no value: as it was
    }
    try {
        if (before == kNoValue) {
            registry.DeleteValue(kForceEnvOptionsUpdate);
        } else {
            registry.WriteString(kForceEnvOptionsUpdate, before);
        }
    } catch (const Exception&) {
        problem +=
            "cannot put back " + AnsiToUtf8(globalsKey) + "\\" + kForceEnvOptionsUpdate + "; ";
        return false;
    }
    return true;
}
const char kLastSection[] = "LastRestore";

// The key a file of the set may name: the target's own key of that row, and the set-up keys
// below its version key. The command gives the target the installation's keys as they are now.
std::string AllowedKey(const UndoTarget& target, const TSavedKey& row) {
    if (&row == &KnownPackagesRow()) {
        return target.knownPackagesKey;
    }
    if (&row == &LibraryRow()) {
        return target.libraryKey;
    }
    return SetupKeyPath(target.versionKey, row);
}

// Imports a private copy of the saved file once the copy is found to keep to key: the set lies
// in the backup folder, which anyone may write, and the registry editor runs elevated.
bool ImportWaited(const std::string& regFile, const std::string& key, std::string& problem) {
    if (!FileExists(regFile)) {
        return true;
    }
    std::string copy;
    try {
        copy = ReplaceRootPathInTempCopy(regFile, "", "");
    } catch (const std::exception& error) {
        problem += Format(texts::kUndoCannotCopy, PrintableText(AnsiToUtf8(regFile)),
                          PrintableText(AnsiToUtf8(error.what())));
        return false;
    }
    const std::string foreign = ForeignKeyProblem(copy, key);
    const std::string failure = foreign.empty() ? ImportAndCheck(copy) : std::string();
    RemoveFile(copy);
    if (!foreign.empty()) {
        problem += Format(texts::kUndoForeignKeys, PrintableText(AnsiToUtf8(regFile)), foreign);
        return false;
    }
    if (!failure.empty()) {
        problem += failure + "; ";
        return false;
    }
    return true;
}

// The archive's entries, or none when its directory cannot be read: the extraction then writes
// no file either, and reports the archive itself.
std::vector<ArchiveEntry> EntriesToRestore(const std::string& archive) {
    if (!FileExists(archive)) {
        return {};
    }
    try {
        return ReadArchiveEntries(archive);
    } catch (const Exception&) {
        return {};
    }
}

void SavePackageFiles(const std::string& archive, const std::string& folder,
                      const TSavedFolder& row, const std::string& saved,
                      const std::string& addedList, ArchiveJobs& jobs);

void SaveUndoFiles(const UndoTarget& target, const BackupSet& staging, ArchiveJobs& jobs) {
    if (!target.knownPackagesKey.empty()) {
        ExportReplacingKey(target.knownPackagesKey, staging.KnownPackagesFile());
    }
    if (!target.libraryKey.empty()) {
        ExportReplacingKey(target.libraryKey, staging.LibraryFile());
    }
    if (!target.versionKey.empty()) {
        for (const TSavedKey& setupKey : SetupKeys()) {
            const std::string key = SetupKeyPath(target.versionKey, setupKey);
            TRegistry registry;
            registry.SetRootKey(HKEY_CURRENT_USER_KEY);
            if (registry.OpenKey(key, false)) {
                registry.CloseKey();
                ExportReplacingKey(key, staging.KeyFile(setupKey));
            } else {
                // The restore may create it: the undo takes it away again.
                SaveFileReplacing(staging.KeyFile(setupKey),
                                  "REGEDIT4\r\n\r\n[-" + RootKeyName(HKEY_CURRENT_USER_KEY) + "\\" +
                                      key + "]\r\n");
            }
        }
    }

    for (const UndoFolder& folder : target.folders) {
        SavePackageFiles(folder.archive, folder.folder, *folder.row,
                         staging.FolderArchive(*folder.row), staging.AddedFilesList(*folder.row),
                         jobs);
    }
}

// The files of folder that extracting archive replaces, into saved; the names it adds, listed.
// Only the entries the restore will write count: plain names of the row's kind.
void SavePackageFiles(const std::string& archive, const std::string& folder,
                      const TSavedFolder& row, const std::string& saved,
                      const std::string& addedList, ArchiveJobs& jobs) {
    std::string replaced;
    std::string added;
    for (const ArchiveEntry& entry : EntriesToRestore(archive)) {
        if (!IsPlainFileName(entry.name, AcceptedExtensions(row))) {
            continue;
        }
        const std::string path = folder + entry.name;
        if (FileExists(path)) {
            replaced += path + "\r\n";
        } else {
            added += entry.name + "\r\n";
        }
    }
    if (!replaced.empty()) {
        std::unique_ptr<CompressJob> job = jobs.NewCompressJob();
        bool failed = false;
        job->SetOnError([&failed](TObject*) { failed = true; });
        job->SetFiles(replaced);
        job->SetSourceFolder(folder);
        job->SetArchiveName(saved);
        if (!job->Execute() || failed) {
            throw Exception("Cannot save the package files to \"" + saved + "\"");
        }
    }
    SaveFileReplacing(addedList, added);
}

void WriteRecord(const BackupSet& set, const UndoTarget& target, const UndoStamp& stamp) {
    TIniFile ini(set.UndoRecordFile());
    ini.WriteString(kUndoSection, "Restore", stamp.restore);
    ini.WriteString(kUndoSection, "Made", stamp.made);
    ini.WriteString(kUndoSection, "KeptOver", stamp.keptOver ? "1" : "0");
    // Every row's key, empty for a folder the set does not have: a set of an older Bokarin reads
    // the same.
    for (const TSavedFolder& row : SavedFolders()) {
        ini.WriteString(kUndoSection, row.undoRecordKey, target.FolderOf(row));
    }
    ini.WriteString(kUndoSection, "KnownPackagesKey", target.knownPackagesKey);
    ini.WriteString(kUndoSection, "LibraryKey", target.libraryKey);
    ini.WriteString(kUndoSection, "VersionKey", target.versionKey);
    ini.WriteString(kUndoSection, "GlobalsKey", target.globalsKey);
    if (!target.globalsKey.empty()) {
        // The flag's value before the restore set it; no entry when there was none.
        TRegistry registry;
        registry.SetRootKey(HKEY_CURRENT_USER_KEY);
        if (registry.OpenKey(target.globalsKey, false) &&
            registry.ValueExists(kForceEnvOptionsUpdate)) {
            ini.WriteString(kUndoSection, kForceEnvOptionsUpdate,
                            registry.ReadString(kForceEnvOptionsUpdate));
        }
    }
}

// An undo set's commit is decided by one rename, the new set's into the undo folder's place:
// cut before it, the old set is aside and no set in place, and goes back; cut after it, the new
// set is in place and the old one aside is removed. Either way there is one whole set.
void SettleUndoFolder(const std::string& folder) {
    const std::string aside = AsideName(folder);
    if (!DirectoryExists(aside)) {
        return;
    }
    if (DirectoryExists(folder)) {
        RemoveFolderWithFiles(aside);
    } else {
        RenameFile(aside, folder);
    }
}

void CommitUndoSet(const std::string& folder, const std::string& staging) {
    // The new set takes the old one's place in two renames; the old one goes last. The moment
    // the new folder takes the undo folder's name decides the commit (SettleUndoFolder).
    SettleUndoFolder(folder);
    if (!CommitByRenames({{AnsiWithoutTrailingBackslash(staging), folder}}).empty()) {
        throw Exception("Cannot replace the undo folder \"" + folder + "\"");
    }
}

} // namespace

std::string UndoTarget::FolderOf(const TSavedFolder& row) const {
    for (const UndoFolder& folder : folders) {
        if (folder.row == &row) {
            return folder.folder;
        }
    }
    return {};
}

void SaveUndoSet(const UndoTarget& target, const UndoStamp& stamp, ArchiveJobs& jobs) {
    const std::string folder = AnsiWithoutTrailingBackslash(target.undoSet.Folder());
    const BackupSet staging(folder + ".new", BackupSet::Kind::Undo);
    RemoveFolderWithFiles(staging.Folder());
    if (!CreateDir(folder + ".new")) {
        throw Exception("Cannot create folder \"" + staging.Folder() + "\"");
    }
    try {
        SaveUndoFiles(target, staging, jobs);
        WriteRecord(staging, target, stamp);
    } catch (...) {
        RemoveFolderWithFiles(staging.Folder());
        throw;
    }

    CommitUndoSet(folder, staging.Folder());
}

std::optional<UndoRecord> ReadUndoSet(const BackupSet& undoSet, const UndoTarget& fallback) {
    SettleUndoFolder(AnsiWithoutTrailingBackslash(undoSet.Folder()));
    if (!DirectoryExists(undoSet.Folder())) {
        return std::nullopt;
    }
    UndoRecord record{fallback, {}};
    record.target.undoSet = undoSet;
    if (FileExists(undoSet.UndoRecordFile())) {
        const TIniFile ini(undoSet.UndoRecordFile());
        record.stamp.restore = ini.ReadString(kUndoSection, "Restore", "");
        record.stamp.made = ini.ReadString(kUndoSection, "Made", "");
        record.stamp.keptOver = ini.ReadString(kUndoSection, "KeptOver", "0") == "1";
        // A set written before a folder had its row names none for it, and goes back as before.
        record.target.folders.clear();
        for (const TSavedFolder& row : SavedFolders()) {
            const std::string folder = ini.ReadString(kUndoSection, row.undoRecordKey, "");
            if (!folder.empty()) {
                record.target.folders.push_back({&row, folder});
            }
        }
        record.target.knownPackagesKey = ini.ReadString(kUndoSection, "KnownPackagesKey", "");
        record.target.libraryKey = ini.ReadString(kUndoSection, "LibraryKey", "");
        record.target.versionKey = ini.ReadString(kUndoSection, "VersionKey", "");
        record.target.globalsKey = ini.ReadString(kUndoSection, "GlobalsKey", "");
    }
    return record;
}

void KeepUndoSetFor(const BackupSet& undoSet, const std::string& restore) {
    TIniFile ini(undoSet.UndoRecordFile());
    ini.WriteString(kUndoSection, "Restore", restore);
    ini.WriteString(kUndoSection, "KeptOver", "1");
}

bool BackedUpSince(const UndoRecord& record, const BackupSet& installation) {
    const uint32_t made = FindFileDosTime(record.target.undoSet.UndoRecordFile());
    if (made == kInvalidDosDateTime) {
        return false;
    }
    for (const std::string& file : installation.Files()) {
        const uint32_t written = FindFileDosTime(file);
        if (written != kInvalidDosDateTime && written > made) {
            return true;
        }
    }
    return false;
}

void WriteLastRestore(const BackupFolder& folder, const LastRestore& last) {
    // Whole or not at all: a kill between two values would pair this restore's mark with the
    // last one's "finished", and a later restore would save over its way back.
    SaveFileReplacing(folder.LastRestoreFile(),
                      std::string("[") + kLastSection + "]\r\nRestore=" + last.restore +
                          "\r\nMade=" + last.made + "\r\nComplete=" + (last.complete ? "1" : "0") +
                          "\r\n");
}

std::optional<LastRestore> ReadLastRestore(const BackupFolder& folder) {
    if (!FileExists(folder.LastRestoreFile())) {
        return std::nullopt;
    }
    const TIniFile ini(folder.LastRestoreFile());
    LastRestore last{ini.ReadString(kLastSection, "Restore", ""),
                     ini.ReadString(kLastSection, "Made", ""),
                     ini.ReadString(kLastSection, "Complete", "0") == "1"};
    if (last.restore.empty()) {
        return std::nullopt;
    }
    return last;
}

namespace {
bool PutPackagesBack(const std::string& archive, const std::string& addedList,
                     const std::string& folder, const TSavedFolder& row, std::string& problem,
                     ArchiveJobs& jobs);
} // namespace

UndoOutcome ApplyUndoSet(const UndoRecord& record, std::string& problem, ArchiveJobs& jobs) {
    const UndoTarget& target = record.target;
    const BackupSet& set = target.undoSet;
    if (!DirectoryExists(set.Folder())) {
        return UndoOutcome::NothingSaved;
    }
    for (const TSavedFolder& row : SavedFolders()) {
        if (row.everyBackup && target.FolderOf(row).empty()) {
            problem += "the undo set does not say which package folder it belongs to; ";
            return UndoOutcome::Failed;
        }
    }
    bool ok = true;
    for (const TSavedKey& key : SavedKeys()) {
        ok = ImportWaited(set.KeyFile(key), AllowedKey(target, key), problem) && ok;
    }
    // With the keys, as the restore set it after them and before the files.
    ok = PutFlagBack(set, target.globalsKey, problem) && ok;
    for (const UndoFolder& folder : target.folders) {
        if (folder.folder.empty()) {
            continue; // a set without a record, of an installation without that folder
        }
        ok = PutPackagesBack(set.FolderArchive(*folder.row), set.AddedFilesList(*folder.row),
                             folder.folder, *folder.row, problem, jobs) &&
             ok;
    }
    if (!ok) {
        return UndoOutcome::Failed;
    }
    // Put back whole: a second undo would find nothing left to do.
    RemoveFolderWithFiles(set.Folder());
    return UndoOutcome::Done;
}

namespace {

// The set lies in the backup folder, which anyone may write: only plain names of the row's
// kind are written into the folder or deleted from it.
bool PutPackagesBack(const std::string& archive, const std::string& addedList,
                     const std::string& folder, const TSavedFolder& row, std::string& problem,
                     ArchiveJobs& jobs) {
    bool ok = true;
    if (FileExists(archive)) {
        std::unique_ptr<ExtractJob> job = jobs.NewExtractJob();
        bool failed = false;
        job->SetOnError([&failed](TObject*) { failed = true; });
        job->SetArchiveName(archive);
        job->SetDestFolder(folder);
        job->SetAcceptedExtensions(AcceptedExtensions(row));
        if (!job->Execute() || failed) {
            problem += "the saved package files could not all be put back; ";
            for (const TJobSkip& skip : job->Skipped()) {
                if (skip.cause == TJobSkipCause::ForeignName) {
                    problem += Format(texts::kUndoNotWritten, PrintableText(AnsiToUtf8(skip.file)));
                }
            }
            ok = false;
        }
    }
    if (FileExists(addedList)) {
        std::istringstream names(ReadWholeFile(addedList));
        std::string name;
        while (std::getline(names, name)) {
            if (!name.empty() && name.back() == '\r') {
                name.pop_back();
            }
            if (name.empty()) {
                continue;
            }
            if (!IsPlainFileName(name, AcceptedExtensions(row))) {
                problem += Format(texts::kUndoNotDeleted, PrintableText(AnsiToUtf8(name)));
                ok = false;
                continue;
            }
            const std::string path = folder + name;
            if (FileExists(path) && !RemoveFile(path)) {
                problem += "cannot delete " + AnsiToUtf8(path) + "; ";
                ok = false;
            }
        }
    }
    return ok;
}

} // namespace

} // namespace bk
