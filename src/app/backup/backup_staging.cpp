// Staging a backup's new files and putting them in place as one set.
#include "app/backup/backup_staging.h"

#include "app/backup/rename_commit.h"
#include "jobs/archive_check.h"
#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/path.h"

#include <algorithm>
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

} // namespace

StagedBackup BeginStaging(const BackupSet& set, const TSavedFolderRows& archived) {
    // A commit cut short (the machine went down between its renames) left old files aside.
    for (const std::string& target : set.Files()) {
        if (!FileExists(target) && FileExists(AsideName(target))) {
            RenameFile(AsideName(target), target);
        }
    }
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
        for (const TSavedFolder& folder : archived) {
            const std::string archive = set.FolderArchive(folder);
            if (!folder.updated || !FileExists(archive)) {
                continue;
            }
            if (ArchiveOpensForUpdate(archive)) {
                CopyFileInto(archive, staging.FolderArchive(folder));
            } else {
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
    for (size_t i = 0; i < targets.size(); ++i) {
        replacements.push_back({sources[i], targets[i],
                                std::find(goneWhenAbsent.begin(), goneWhenAbsent.end(),
                                          targets[i]) != goneWhenAbsent.end()});
    }
    const std::string failed = CommitByRenames(replacements);
    DiscardStaging(staging);
    return failed;
}

void DiscardStaging(const BackupSet& staging) {
    RemoveFolderWithFiles(staging.Folder());
}

} // namespace bk
