// Every saved folder goes through one loop of each command: a backup archives each into an archive
// of its own, a restore saves each into the undo set and extracts each into the folder its
// setting names, and an undo gets back each folder the set recorded. What each step should touch
// is read from the table, so a row added to it is covered here as it is.
#include "fake_system.h"

#include <gtest/gtest.h>

#include <set>

namespace bk {
namespace {

using test::Log;

class SavedFolderLoops : public testing::Test {
protected:
    SavedFolderLoops() : services(log), commands(services) {}

    Log log;
    test::UndoServices services;
    test::FakeCommands commands;
    test::SilentProgress progress;
    const TDelphiItem florence = test::Florence();
    const BackupSet set = BackupFolder(test::kFakeBackupRoot).Installation(florence.Version());
};

TEST_F(SavedFolderLoops, EachFolderIsBackedUpRestoredAndUndoneByItsRow) {
    const auto rows = SavedFolders();
    // Florence has every folder, each a folder of its own.
    std::set<std::string> paths;
    for (const TSavedFolder& row : rows) {
        ASSERT_TRUE(paths.insert(SavedFolderPath(florence, row)).second) << row.archive;
    }

    EXPECT_TRUE(commands.commands().Backup(ListedSelection({&florence}), progress).Complete());
    // One compress job per row in the table's order, then the system folder's.
    ASSERT_EQ(services.jobs.size(), rows.size() + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].archive);
        const std::string path = SavedFolderPath(florence, rows[i]);
        EXPECT_EQ(services.jobs[i].kind, "compress");
        EXPECT_EQ(services.jobs[i].archive, set.Staging().FolderArchive(rows[i]));
        // An archive a backup updates is built on where it lies; the others are written afresh.
        EXPECT_EQ(services.jobs[i].baseArchive,
                  rows[i].updated ? set.FolderArchive(rows[i]) : std::string());
        EXPECT_EQ(services.jobs[i].folder, path);
        const std::string extension = rows[i].extensions.front();
        EXPECT_EQ(services.jobs[i].files,
                  path + "a" + extension + "\r\n" + path + "b" + extension + "\r\n");
    }

    services.jobs.clear();
    log.clear();
    std::string archives;
    for (const TSavedFolder& row : rows) {
        services.existingFiles.insert(set.FolderArchive(row));
        archives += set.FolderArchive(row) + " ";
    }
    const CommandReport restored =
        commands.commands().Restore(ListedSelection({&florence}), progress);
    EXPECT_TRUE(restored.Complete());
    EXPECT_TRUE(restored.Failures().empty());
    // The undo set first, with what each extraction replaces; then one extraction per row.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "SaveUndoSet " + set.UndoSet().Folder() + " " + archives + services.now);
    const UndoTarget& saved = services.sets.at(set.UndoSet().Folder()).target;
    ASSERT_EQ(saved.folders.size(), rows.size());
    ASSERT_EQ(services.jobs.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].archive);
        EXPECT_EQ(saved.folders[i].row, &rows[i]);
        EXPECT_EQ(saved.folders[i].folder, SavedFolderPath(florence, rows[i]));
        EXPECT_EQ(saved.folders[i].archive, set.FolderArchive(rows[i]));
        EXPECT_EQ(services.jobs[i].kind, "extract");
        EXPECT_EQ(services.jobs[i].archive, set.FolderArchive(rows[i]));
        EXPECT_EQ(services.jobs[i].folder, SavedFolderPath(florence, rows[i]));
        // Only the row's own kinds of file go into its folder.
        EXPECT_EQ(services.jobs[i].extensions, AcceptedExtensions(rows[i]));
    }

    // The undo applies that set as it was saved, and uses it up.
    log.clear();
    const CommandReport undone = commands.commands().Undo(ListedSelection({&florence}), progress);
    EXPECT_TRUE(undone.Failures().empty());
    EXPECT_EQ(log, (Log{"ApplyUndoSet " + set.UndoSet().Folder() + " " + florence.BplPath()}));
    EXPECT_EQ(services.sets.count(set.UndoSet().Folder()), 0u);
}

// A restore that leaves a folder alone (the backup has no archive of it) saves nothing of it,
// except for a folder every backup saves: its folder is recorded all the same, without files.
TEST_F(SavedFolderLoops, AFolderTheRestoreLeavesAloneIsNoPartOfTheUndoSetUnlessEveryBackupHasIt) {
    commands.commands().Restore(ListedSelection({&florence}), progress);
    const UndoTarget& saved = services.sets.at(set.UndoSet().Folder()).target;
    size_t recorded = 0;
    for (const TSavedFolder& row : SavedFolders()) {
        SCOPED_TRACE(row.archive);
        if (row.everyBackup) {
            ASSERT_LT(recorded, saved.folders.size());
            EXPECT_EQ(saved.folders[recorded].row, &row);
            EXPECT_EQ(saved.folders[recorded].folder, SavedFolderPath(florence, row));
            // Every restore extracts it, whether the backup holds it or not.
            EXPECT_EQ(saved.folders[recorded].archive, set.FolderArchive(row));
            ++recorded;
        } else {
            EXPECT_EQ(saved.FolderOf(row), "");
        }
    }
    EXPECT_EQ(saved.folders.size(), recorded);
}

} // namespace
} // namespace bk
