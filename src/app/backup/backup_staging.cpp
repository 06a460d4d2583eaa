// Staging a backup's new files and putting them in place as one set.
#include "app/backup/backup_staging.h"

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

// The old file's name while the new one takes its place.
std::string AsideName(const std::string& path) {
    return path + ".old";
}

void CopyFileInto(const std::string& source, const std::string& target) {
    TFileStream in(source, fmOpenRead | fmShareDenyWrite);
    TFileStream out(target, fmCreate);
    if (in.GetSize() > 0 && out.CopyFrom(in, 0) != in.GetSize()) {
        throw EWriteError("Cannot copy \"" + source + "\" to \"" + target + "\"");
    }
}

} // namespace

StagedBackup BeginStaging(const BackupSet& set, bool withArchive) {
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
        if (withArchive && FileExists(set.PackageArchive())) {
            if (ArchiveOpensForUpdate(set.PackageArchive())) {
                CopyFileInto(set.PackageArchive(), staging.PackageArchive());
            } else {
                staged.damagedKeptAs = SetDamagedArchiveAside(set.PackageArchive());
            }
        }
    } catch (...) {
        RemoveFolderWithFiles(staging.Folder());
        throw;
    }
    return staged;
}

std::string CommitStaging(const BackupSet& staging, const BackupSet& set) {
    std::vector<std::string> setAside; // the set's files renamed aside so far
    std::vector<std::string> putIn;    // the new files renamed in so far
    std::string failed;
    const std::vector<std::string> targets = set.Files();
    const std::vector<std::string> sources = staging.Files();
    // Every old file goes aside first: a file another program holds open fails here, before
    // any new file has taken a place.
    // A set-up key that was there at the last backup and is gone now leaves no file: a restore
    // must not bring the key back. No GetIt packages now: none are missing after a restore.
    std::vector<std::string> goneWhenAbsent = set.SetupKeyFiles();
    goneWhenAbsent.push_back(set.GetItList());
    const auto goesWithoutNew = [&](const std::string& target) {
        return std::find(goneWhenAbsent.begin(), goneWhenAbsent.end(), target) !=
               goneWhenAbsent.end();
    };
    for (size_t i = 0; i < targets.size() && failed.empty(); ++i) {
        if ((!FileExists(sources[i]) && !goesWithoutNew(targets[i])) || !FileExists(targets[i])) {
            continue;
        }
        RemoveFile(AsideName(targets[i]));
        if (RenameFile(targets[i], AsideName(targets[i]))) {
            setAside.push_back(targets[i]);
        } else {
            failed = targets[i];
        }
    }
    for (size_t i = 0; i < targets.size() && failed.empty(); ++i) {
        if (!FileExists(sources[i])) {
            continue;
        }
        if (RenameFile(sources[i], targets[i])) {
            putIn.push_back(targets[i]);
        } else {
            failed = targets[i];
        }
    }
    if (!failed.empty()) {
        // Back as it was: the new files out of the way, the old ones in their places.
        for (const std::string& target : putIn) {
            RemoveFile(target);
        }
        for (const std::string& target : setAside) {
            RenameFile(AsideName(target), target);
        }
    } else {
        for (const std::string& target : setAside) {
            FileSetAttr(AsideName(target), faArchive);
            RemoveFile(AsideName(target));
        }
    }
    DiscardStaging(staging);
    return failed;
}

void DiscardStaging(const BackupSet& staging) {
    RemoveFolderWithFiles(staging.Folder());
}

} // namespace bk
