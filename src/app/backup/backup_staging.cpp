// Staging a backup's new files and putting them in place as one set.
#include "app/backup/backup_staging.h"

#include "app/backup/rename_commit.h"
#include "jobs/archive_check.h"
#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_replace.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/path.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace bk {

namespace {

void CopyFileInto(const std::string& source, const std::string& target) {
    TFileStream in(source, fmOpenRead | fmShareDenyWrite);
    TFileStream out(target, fmCreate);
    if (in.GetSize() > 0 && out.CopyFrom(in, 0) != in.GetSize()) {
        throw EWriteError("Cannot copy \"" + source + "\" to \"" + target + "\"");
    }
}

// Whether two files hold the same bytes; false when either cannot be read. The sizes decide
// most cases before a byte is read.
bool SameContent(const std::string& a, const std::string& b) {
    if (!FileExists(a) || !FileExists(b)) {
        return false;
    }
    ScopedFileHandle first(FileOpen(a, fmOpenRead | fmShareDenyWrite));
    ScopedFileHandle second(FileOpen(b, fmOpenRead | fmShareDenyWrite));
    if (!first.IsValid() || !second.IsValid()) {
        return false;
    }
    const int64_t size = FileSeek(first.Get(), 0, 2);
    if (size < 0 || size != FileSeek(second.Get(), 0, 2) || FileSeek(first.Get(), 0, 0) != 0 ||
        FileSeek(second.Get(), 0, 0) != 0) {
        return false;
    }
    constexpr int32_t kBlock = 64 * 1024;
    std::vector<char> left(kBlock);
    std::vector<char> right(kBlock);
    for (int64_t done = 0; done < size;) {
        const int32_t n = FileRead(first.Get(), left.data(), kBlock);
        if (n <= 0 || FileRead(second.Get(), right.data(), n) != n ||
            std::memcmp(left.data(), right.data(), static_cast<size_t>(n)) != 0) {
            return false;
        }
        done += n;
    }
    return true;
}

// Removes a backup file, a read-only one too; true when it is gone.
bool RemoveBackupFile(const std::string& path) {
    if (!FileExists(path)) {
        return true;
    }
    FileSetAttr(path, faArchive);
    return RemoveFile(path);
}

void MustRename(const std::string& from, const std::string& to) {
    if (!RenameFile(from, to)) {
        throw EWriteError("Cannot rename \"" + from + "\" to \"" + to + "\"");
    }
}

void MustRemove(const std::string& path) {
    if (!RemoveBackupFile(path)) {
        throw EWriteError("Cannot delete \"" + path + "\"");
    }
}

// The commit was decided: every new file still in the staging folder takes its place, and what
// was set aside goes. Each step can be taken again after a kill, so a second cut does no harm.
void RollForward(const BackupSet& set) {
    const std::vector<std::string> targets = set.Files();
    const std::vector<std::string> sources = set.Staging().Files();
    for (size_t i = 0; i < targets.size(); ++i) {
        if (FileExists(sources[i])) {
            // Set aside before the decision, unless there was none: what is there now is no
            // file of the new set.
            MustRemove(targets[i]);
            MustRename(sources[i], targets[i]);
        }
    }
    for (const std::string& target : targets) {
        MustRemove(AsideName(target));
    }
    RemoveFolderWithFiles(set.Staging().Folder());
    // Last: without the record, a file still aside would win over the new one.
    MustRemove(set.CommitRecordFile());
}

// No decision was recorded: the old set is the backup. Each file set aside goes back over
// whatever took its name; the staging folder is left for the next backup to clear.
void RollBack(const BackupSet& set) {
    for (const std::string& target : set.Files()) {
        if (FileExists(AsideName(target))) {
            MustRemove(target);
            MustRename(AsideName(target), target);
        }
    }
}

} // namespace

void SettleCommit(const BackupSet& set) {
    if (FileExists(set.CommitRecordFile())) {
        RollForward(set);
    } else {
        RollBack(set);
    }
}

StagedBackup BeginStaging(const BackupSet& set, const TSavedFolderRows& archived) {
    SettleCommit(set);
    const BackupSet staging = set.Staging();
    RemoveFolderWithFiles(staging.Folder());
    const std::string folder = staging.Folder().substr(0, staging.Folder().size() - 1);
    if (!CreateDir(folder)) {
        throw EFCreateError("Cannot create folder \"" + folder + "\"");
    }
    StagedBackup staged{staging, {}};
    try {
        if (FileExists(set.ConfigFile())) {
            CopyFileInto(set.ConfigFile(), staging.ConfigFile());
        }
        // The archives are never copied: the engine reads the set's archive and writes the new
        // one into staging, and only when it changes. One it cannot build on goes aside here.
        for (const TSavedFolder& folder : archived) {
            const std::string archive = set.FolderArchive(folder);
            if (folder.updated && FileExists(archive) && !ArchiveOpensForUpdate(archive)) {
                staged.damagedKeptAs.push_back(SetDamagedArchiveAside(archive));
            }
        }
    } catch (...) {
        RemoveFolderWithFiles(staging.Folder());
        throw;
    }
    return staged;
}

std::string CommitStaging(const BackupSet& staging, const BackupSet& set) {
    const std::vector<std::string> targets = set.Files();
    const std::vector<std::string> sources = staging.Files();
    // A set-up key that was there at the last backup and is gone now leaves no file: a restore
    // must not bring the key back. No GetIt packages now: none are missing after a restore.
    std::vector<std::string> goneWhenAbsent = set.SetupKeyFiles();
    goneWhenAbsent.push_back(set.GetItList());
    std::vector<RenameReplacement> replacements;
    bool changes = false;
    for (size_t i = 0; i < targets.size(); ++i) {
        // A file the backup wrote again as it was stays as it is, its time and all: it leaves
        // the staging folder, so that no commit (nor one finished after a kill) moves it.
        if (SameContent(sources[i], targets[i])) {
            RemoveBackupFile(sources[i]); // one left behind holds the same bytes anyway
            continue;
        }
        const bool goes = std::find(goneWhenAbsent.begin(), goneWhenAbsent.end(), targets[i]) !=
                          goneWhenAbsent.end();
        changes = changes || FileExists(sources[i]) || (goes && FileExists(targets[i]));
        replacements.push_back({sources[i], targets[i], goes});
    }
    // Nothing differs: the set stays untouched, without even a commit record coming and going.
    if (!changes) {
        DiscardStaging(staging);
        return {};
    }
    // The moment the new set is the backup: the record, written whole under a temporary name
    // and renamed into place once every old file is aside. A kill before it leaves the old set,
    // after it the new one, for the next command to finish (SettleCommit).
    const std::string record = set.CommitRecordFile();
    bool recorded = true;
    CommitDecision decision;
    decision.make = [&] {
        try {
            SaveFileReplacing(record, "");
        } catch (const Exception&) {
            recorded = false;
        }
        return recorded;
    };
    decision.unmake = [&] { return RemoveBackupFile(record); };
    std::string failed = CommitByRenames(replacements, decision);
    if (!recorded) {
        failed = record;
    }
    if (!failed.empty() && FileExists(record)) {
        return failed; // decided: the next command puts the rest in
    }
    DiscardStaging(staging);
    // A file still aside would win over the new one once the record is gone: the record stays
    // for the next command to finish the clearing.
    if (failed.empty() && std::none_of(targets.begin(), targets.end(), [](const std::string& t) {
            return FileExists(AsideName(t));
        })) {
        RemoveBackupFile(record);
    }
    return failed;
}

void DiscardStaging(const BackupSet& staging) {
    RemoveFolderWithFiles(staging.Folder());
}

} // namespace bk
