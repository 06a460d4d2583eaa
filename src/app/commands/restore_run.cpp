// What a restore and its undo share.
#include "app/commands/restore_run.h"

#include "app/commands/texts.h"

namespace bk {

// Builds the target from the installation's undo set and the item's three registry keys, then adds
// one folder entry per saved-folder row, each pairing the row with that row's path for this item
// now.
UndoTarget InstallationUndo(const BackupFolder& folder, const TDelphiItem& item) {
    UndoTarget target{folder.Installation(item.Version()).UndoSet(),
                      {},
                      item.KnownPackagesKey(),
                      item.LibraryKey(),
                      item.VersionKey()};
    for (const TSavedFolder& row : SavedFolders()) {
        target.folders.push_back({&row, SavedFolderPath(item, row)});
    }
    return target;
}

UndoTarget SystemUndo(const BackupFolder& folder, const std::string& systemFolder) {
    return {folder.SystemFolder().UndoSet(),
            {{&PackageFolderRow(TPlatform::Win32), systemFolder,
              folder.SystemFolder().PackageArchive()}},
            "",
            ""};
}

// Only the last restore's own set counts. With no previous restore, or a set whose stamp names a
// different restore, there is nothing here to take back.
std::optional<UndoRecord> LastRestoreSet(const RestoreRun& run, const UndoTarget& target) {
    if (!run.previous) {
        return std::nullopt;
    }
    std::optional<UndoRecord> record = run.system.undo.Read(target.undoSet, target);
    if (!record || record->stamp.restore != run.previous->restore) {
        return std::nullopt;
    }
    return record;
}

void ClearLeftovers(CommandRun& run, const std::string& folder) {
    // Each leftover that was removed is logged as one successful step under its own path.
    for (const std::string& path : run.system.packages.RemoveLeftovers(folder)) {
        run.steps.Record(path, true, Text(texts::kLogLeftoversRemoved));
    }
}

} // namespace bk
