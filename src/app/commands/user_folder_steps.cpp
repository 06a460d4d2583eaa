// The user-folder rewrites and the extraction folder of a restore, worked out through the seams.
#include "app/commands/user_folder_steps.h"

#include "app/commands/texts.h"
#include "platform/code_page.h"

namespace bk {

// Both sides are read afresh on each call: the record from the backup set, and the folders as the
// installation has them now.
PrefixPairs UserFolderRewritesOf(const CommandSystem& system, const TDelphiItem& item,
                                 const BackupSet& set) {
    return UserFolderRewrites(system.store.ReadUserFolders(set),
                              system.checks.UserFoldersNow(item));
}

std::string ExtractionFolder(const CommandSystem& system, const TDelphiItem& item,
                             const TSavedFolder& row, const BackupSet& set,
                             const PrefixPairs& userFolders) {
    const std::string restored = system.checks.RestoredPackageFolder(item, row, set, userFolders);
    // An empty answer means the restored settings name no folder for this row, so the archive goes
    // into the folder the setting names now.
    return restored.empty() ? SavedFolderPath(item, row) : restored;
}

std::string UserFolderRewriteText(const PrefixPair& pair) {
    return Format(texts::kUserFolderRewrite, AnsiToUtf8(pair.from), AnsiToUtf8(pair.to));
}

std::string PackageFolderMoveText(const TSavedFolder& row, const std::string& now,
                                  const std::string& folder) {
    return Format(texts::kRestoredPackageFolder, Text(*row.filesLabel), AnsiToUtf8(now),
                  AnsiToUtf8(folder));
}

std::vector<std::string> RedirectionLines(const CommandSystem& system, const TDelphiItem& item,
                                          const BackupSet& set) {
    std::vector<std::string> lines;
    // The pairs are worked out once and used both for the rewrite lines and for each row's
    // extraction folder, so the lines shown match the folders used.
    const PrefixPairs userFolders = UserFolderRewritesOf(system, item, set);
    for (const PrefixPair& pair : userFolders) {
        lines.push_back(UserFolderRewriteText(pair));
    }
    for (const TSavedFolder& row : SavedFolders()) {
        // A row that only some backups save is shown only when this set holds its archive; a row
        // every backup saves is shown even without one.
        if (!row.everyBackup && !system.store.FileExists(set.FolderArchive(row))) {
            continue;
        }
        const std::string now = SavedFolderPath(item, row);
        const std::string folder = ExtractionFolder(system, item, row, set, userFolders);
        if (AnsiCompareText(now, folder) != 0) {
            lines.push_back(PackageFolderMoveText(row, now, folder));
        }
    }
    return lines;
}

} // namespace bk
