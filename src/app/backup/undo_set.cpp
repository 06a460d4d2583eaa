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

#include <exception>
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

// An undo set's folder with the files it holds and those it moved aside, each row's in a
// subfolder of its own.
bool RemoveUndoSetFolder(const std::string& folder) {
    const std::string path = AnsiWithTrailingBackslash(folder);
    for (const TSavedFolder& row : SavedFolders()) {
        RemoveFolderWithFiles(path + row.undoRecordKey);
    }
    return RemoveFolderWithFiles(path);
}

std::string ChangeListFile(const BackupSet& set) {
    return set.Folder() + "Changes.txt";
}

// Where the set keeps the files of the row's folder it moved aside.
std::string MovedFolder(const BackupSet& set, const TSavedFolder& row) {
    return set.Folder() + row.undoRecordKey + "\\";
}

const TSavedFolder* RowOfRecordKey(const std::string& key) {
    for (const TSavedFolder& row : SavedFolders()) {
        if (key == row.undoRecordKey) {
            return &row;
        }
    }
    return nullptr;
}

// Moves the files the restore replaces in folder aside into the set, each by a rename on its
// volume; those a rename cannot move (the set on another volume) are stored in the set's archive
// of the row as they are, not compressed. A file already aside, or no longer as the list has it
// (when only the still-unmoved ones are to go), stays.
void MoveAside(const BackupSet& set, const TSavedFolder& row, const std::string& folder,
               const std::vector<FileChange>& changes, bool onlyUnchanged, ArchiveJobs& jobs) {
    const std::string moved = MovedFolder(set, row);
    std::string stored;
    for (const FileChange& change : changes) {
        if (!change.replaced || !IsPlainFileName(change.written.name, AcceptedExtensions(row))) {
            continue;
        }
        const std::string path = folder + change.written.name;
        // A read-only file is one the user keeps: the restore does not replace it (it names it
        // instead), so it stays where it is, as a rename would carry it past its attribute.
        const int32_t attributes = FileGetAttr(path);
        if (attributes != -1 && (attributes & faReadOnly) != 0) {
            continue;
        }
        if (FileExists(moved + change.written.name) ||
            (onlyUnchanged && !CompareWithEntry(path, *change.replaced).Same())) {
            continue;
        }
        if (!DirectoryExists(moved) && !CreateDir(AnsiWithoutTrailingBackslash(moved))) {
            throw Exception("Cannot create folder \"" + moved + "\"");
        }
        switch (MoveByRename(path, moved + change.written.name)) {
        case MoveOutcome::Moved:
            break;
        case MoveOutcome::OtherVolume:
            stored += path + "\r\n";
            break;
        case MoveOutcome::Failed:
            throw Exception("Cannot move \"" + path + "\" aside");
        }
    }
    if (stored.empty()) {
        return;
    }
    std::unique_ptr<CompressJob> job = jobs.NewCompressJob();
    bool failed = false;
    job->SetOnError([&failed](TObject*) { failed = true; });
    job->SetStoreOnly(true);
    job->SetFiles(stored);
    job->SetSourceFolder(folder);
    job->SetArchiveName(set.FolderArchive(row));
    if (!job->Execute() || failed) {
        throw Exception("Cannot save the package files to \"" + set.FolderArchive(row) + "\"");
    }
}

// The set's list of the files its restore writes, by the row's record key.
std::vector<std::pair<std::string, FileChange>> ListedChanges(const BackupSet& set) {
    const std::string file = ChangeListFile(set);
    return FileExists(file) ? ReadChangeList(ReadWholeFile(file))
                            : std::vector<std::pair<std::string, FileChange>>();
}

std::vector<FileChange> ChangesOfRow(const std::vector<std::pair<std::string, FileChange>>& listed,
                                     const TSavedFolder& row) {
    std::vector<FileChange> changes;
    for (const auto& [key, change] : listed) {
        if (key == row.undoRecordKey) {
            changes.push_back(change);
        }
    }
    return changes;
}

// A digest of the key as exported now (values and subkeys), through a file of the set; empty
// when the key is not there.
std::string DigestOfKey(const BackupSet& set, const std::string& key) {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER_KEY);
    if (!registry.OpenKey(key, false)) {
        return "none";
    }
    registry.CloseKey();
    const std::string file = set.Folder() + "KeyRead.tmp";
    ExportRegKey(HKEY_CURRENT_USER_KEY, key, file);
    const std::string text = FileExists(file) ? ReadWholeFile(file) : std::string();
    RemoveFile(file);
    // FNV-1a, 64 bits: a change of the key, not a forgery, is what it has to show.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return std::to_string(text.size()) + "-" + std::to_string(hash);
}

const char kLeftSection[] = "Left";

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

std::vector<FileChange> ChangesToSave(const UndoFolder& folder);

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

    std::vector<UndoFolder> listed;
    for (const UndoFolder& folder : target.folders) {
        listed.push_back(folder);
        listed.back().changes = ChangesToSave(folder);
        std::string added;
        for (const FileChange& change : *listed.back().changes) {
            if (!change.replaced) {
                added += change.written.name + "\r\n";
            }
        }
        SaveFileReplacing(staging.AddedFilesList(*folder.row), added);
    }
    SaveFileReplacing(ChangeListFile(staging), ChangeListText(listed));
    (void)jobs;
}

// The files the restore writes into the folder: as the command worked them out, or else from the
// archive. Only the entries the restore will write count: plain names of the row's kind.
std::vector<FileChange> ChangesToSave(const UndoFolder& folder) {
    if (folder.changes) {
        return *folder.changes;
    }
    if (folder.archive.empty() || !FileExists(folder.archive)) {
        return {};
    }
    try {
        ReadArchiveEntries(folder.archive);
    } catch (const std::exception&) {
        // Unreadable: the extraction writes no file either, and reports the archive itself.
        return {};
    }
    // A file of the folder that cannot be read is one the set could not give back: the error
    // stops the restore before it writes anything.
    return ChangesOfFolder(folder.archive, folder.folder, AcceptedExtensions(*folder.row));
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
        RemoveUndoSetFolder(aside);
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
    // The renames remove the old set's files, not the files it moved aside in its subfolders.
    RemoveUndoSetFolder(AsideName(folder));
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
    RemoveUndoSetFolder(staging.Folder());
    if (!CreateDir(folder + ".new")) {
        throw Exception("Cannot create folder \"" + staging.Folder() + "\"");
    }
    try {
        SaveUndoFiles(target, staging, jobs);
        WriteRecord(staging, target, stamp);
    } catch (...) {
        RemoveUndoSetFolder(staging.Folder());
        throw;
    }

    CommitUndoSet(folder, staging.Folder());
    // From here the set in place names every file to move: a kill between two moves leaves a
    // set that moves back those moved and leaves the others.
    const auto listed = ListedChanges(target.undoSet);
    for (const UndoFolder& saved : target.folders) {
        MoveAside(target.undoSet, *saved.row, saved.folder, ChangesOfRow(listed, *saved.row), false,
                  jobs);
    }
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

void KeepUndoSetFor(const UndoRecord& kept, const UndoTarget& now, const std::string& restore,
                    ArchiveJobs& jobs) {
    const BackupSet& set = kept.target.undoSet;
    {
        TIniFile ini(set.UndoRecordFile());
        ini.WriteString(kUndoSection, "Restore", restore);
        ini.WriteString(kUndoSection, "KeptOver", "1");
    }
    // Into the folder the record names only where it is the installation's folder now: the
    // record lies in the backup folder, which anyone may write.
    const auto listed = ListedChanges(set);
    for (const UndoFolder& saved : kept.target.folders) {
        const std::string folder = now.FolderOf(*saved.row);
        if (!folder.empty() && SameTextAscii(folder, saved.folder)) {
            MoveAside(set, *saved.row, folder, ChangesOfRow(listed, *saved.row), true, jobs);
        }
    }
}

void NoteKeysLeft(const BackupSet& undoSet, const std::vector<KeyLeft>& keys) {
    TIniFile ini(undoSet.UndoRecordFile());
    for (const KeyLeft& left : keys) {
        ini.WriteString(kLeftSection, left.row->fileName, DigestOfKey(undoSet, left.key));
    }
}

std::vector<std::string> LaterWork(const UndoRecord& record) {
    const UndoTarget& target = record.target;
    const BackupSet& set = target.undoSet;
    std::vector<std::string> changed;
    const auto listed = ListedChanges(set);
    for (const UndoFolder& saved : target.folders) {
        if (saved.folder.empty()) {
            continue;
        }
        for (const FileChange& change : ChangesOfRow(listed, *saved.row)) {
            if (!IsPlainFileName(change.written.name, AcceptedExtensions(*saved.row))) {
                continue;
            }
            const std::string path = saved.folder + change.written.name;
            const FileOnDisk disk = CompareWithEntry(path, change.written);
            const bool notYetMoved =
                change.replaced &&
                !FileExists(MovedFolder(set, *saved.row) + change.written.name) &&
                CompareWithEntry(path, *change.replaced).Same();
            if (disk.exists && !disk.Same() && !notYetMoved) {
                changed.push_back(AnsiToUtf8(path));
            }
        }
    }
    if (FileExists(set.UndoRecordFile())) {
        const TIniFile ini(set.UndoRecordFile());
        for (const TSavedKey& row : SavedKeys()) {
            const std::string key = AllowedKey(target, row);
            const std::string left = ini.ReadString(kLeftSection, row.fileName, "");
            if (!key.empty() && !left.empty() && DigestOfKey(set, key) != left) {
                changed.push_back("HKEY_CURRENT_USER\\" + AnsiToUtf8(key));
            }
        }
    }
    return changed;
}

std::string ChangeListText(const std::vector<UndoFolder>& folders) {
    std::string text;
    auto stamp = [](const ArchiveEntry& file) {
        return "|" + std::to_string(file.size) + "|" + std::to_string(file.dosTime) + "|" +
               std::to_string(file.crc);
    };
    for (const UndoFolder& folder : folders) {
        for (const FileChange& change : folder.changes.value_or(std::vector<FileChange>())) {
            text += std::string(folder.row->undoRecordKey) + "|" + change.written.name +
                    stamp(change.written) + (change.replaced ? stamp(*change.replaced) : "") +
                    "\r\n";
        }
    }
    return text;
}

std::vector<std::pair<std::string, FileChange>> ReadChangeList(const std::string& text) {
    std::vector<std::pair<std::string, FileChange>> listed;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> fields;
        for (size_t at = 0;;) {
            const size_t bar = line.find('|', at);
            fields.push_back(line.substr(at, bar == std::string::npos ? bar : bar - at));
            if (bar == std::string::npos) {
                break;
            }
            at = bar + 1;
        }
        if ((fields.size() != 5 && fields.size() != 8) || RowOfRecordKey(fields[0]) == nullptr ||
            fields[1].empty()) {
            continue;
        }
        std::vector<uint64_t> numbers;
        for (size_t i = 2; i < fields.size(); ++i) {
            const std::string& field = fields[i];
            if (field.empty() || field.size() > 19 ||
                field.find_first_not_of("0123456789") != std::string::npos) {
                break;
            }
            numbers.push_back(std::stoull(field));
        }
        if (numbers.size() != fields.size() - 2 || numbers[1] > 0xFFFFFFFFu ||
            numbers[2] > 0xFFFFFFFFu ||
            (numbers.size() == 6 && (numbers[4] > 0xFFFFFFFFu || numbers[5] > 0xFFFFFFFFu))) {
            continue;
        }
        FileChange change{{fields[1], numbers[0], static_cast<uint32_t>(numbers[1]),
                           static_cast<uint32_t>(numbers[2])},
                          std::nullopt};
        if (numbers.size() == 6) {
            change.replaced = ArchiveEntry{fields[1], numbers[3], static_cast<uint32_t>(numbers[4]),
                                           static_cast<uint32_t>(numbers[5])};
        }
        listed.emplace_back(fields[0], change);
    }
    return listed;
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
bool MoveBack(const BackupSet& set, const TSavedFolder& row, const std::string& folder,
              std::string& problem);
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
        ok = MoveBack(set, *folder.row, folder.folder, problem) && ok;
        ok = PutPackagesBack(set.FolderArchive(*folder.row), set.AddedFilesList(*folder.row),
                             folder.folder, *folder.row, problem, jobs) &&
             ok;
    }
    if (!ok) {
        return UndoOutcome::Failed;
    }
    // Put back whole: a second undo would find nothing left to do.
    RemoveUndoSetFolder(set.Folder());
    return UndoOutcome::Done;
}

namespace {

// The files the set moved aside, each renamed back over what the restore wrote; one the restore
// had not yet moved is where it was and stays. Only names the list gives, of the row's kind.
bool MoveBack(const BackupSet& set, const TSavedFolder& row, const std::string& folder,
              std::string& problem) {
    bool ok = true;
    const std::string moved = MovedFolder(set, row);
    for (const FileChange& change : ChangesOfRow(ListedChanges(set), row)) {
        const std::string& name = change.written.name;
        if (!change.replaced || !IsPlainFileName(name, AcceptedExtensions(row)) ||
            !FileExists(moved + name)) {
            continue;
        }
        if (!RenameReplacing(moved + name, folder + name)) {
            problem += "cannot put back " + AnsiToUtf8(folder + name) + "; ";
            ok = false;
        }
    }
    return ok;
}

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
