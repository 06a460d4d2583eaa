// A backup's new files take the place of the old ones as one set, or the old ones stay.
#include "app/backup/backup_staging.h"
#include "fault_injection.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace bk {
namespace {

namespace fs = std::filesystem;

class Staging : public testing::Test {
protected:
    Staging() : set(scratch.SystemPath("7"), BackupSet::Kind::Installation) {
        fs::create_directories(test::ToHostPath(set.Folder()));
        for (const std::string& file : set.Files()) {
            test::WriteFile(test::ToHostPath(file), "old " + file);
        }
    }
    // What a backup writes into the staging folder.
    void WriteNew(const BackupSet& staging) {
        for (const std::string& file : staging.Files()) {
            test::WriteFile(test::ToHostPath(file), "new " + file);
        }
    }

    // Every saved folder, as a backup that archives them all passes them.
    static TSavedFolderRows AllFolders() {
        return TSavedFolderRows(SavedFolders().begin(), SavedFolders().end());
    }

    test::ScratchFolder scratch;
    BackupSet set;
};

TEST_F(Staging, BeginsWithTheRootRecordCopiedAndCommitsEveryFile) {
    const StagedBackup staged = BeginStaging(set, {});
    EXPECT_EQ(staged.set.Folder(), set.Folder() + "Staging\\");
    EXPECT_EQ(test::ReadFile(test::ToHostPath(staged.set.ConfigFile())), "old " + set.ConfigFile());
    EXPECT_FALSE(fs::exists(test::ToHostPath(staged.set.PackageArchive()))); // not asked for
    EXPECT_FALSE(fs::exists(test::ToHostPath(staged.set.KnownPackagesFile())));
    WriteNew(staged.set);

    EXPECT_EQ(CommitStaging(staged.set, set), "");
    const std::vector<std::string> files = set.Files();
    const std::vector<std::string> staged_files = staged.set.Files();
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(test::ReadFile(test::ToHostPath(files[i])), "new " + staged_files[i]) << files[i];
        EXPECT_FALSE(fs::exists(test::ToHostPath(files[i] + ".old"))) << files[i];
    }
    EXPECT_FALSE(fs::exists(test::ToHostPath(staged.set.Folder())));
}

TEST_F(Staging, AFileThatCannotBeReplacedLeavesEveryOldFileAsItWas) {
    const StagedBackup staged = BeginStaging(set, {});
    WriteNew(staged.set);
    // The library file cannot go aside: something of that name is in the way and stays.
    fs::create_directories(test::ToHostPath(set.LibraryFile() + ".old\\x"));

    EXPECT_EQ(CommitStaging(staged.set, set), set.LibraryFile());
    for (const std::string& file : set.Files()) {
        EXPECT_EQ(test::ReadFile(test::ToHostPath(file)), "old " + file) << file;
    }
    EXPECT_FALSE(fs::exists(test::ToHostPath(set.KnownPackagesFile() + ".old")));
    EXPECT_FALSE(fs::exists(test::ToHostPath(staged.set.Folder())));
}

// A key that is gone since the last backup must not come back with a restore: its file goes
// with the commit, and stays when the commit fails.
TEST_F(Staging, AKeyFileTheNewBackupLacksGoesWithTheCommitOnly) {
    const std::string experts = set.Folder() + "Experts.reg";
    for (const bool fails : {true, false}) {
        const StagedBackup staged = BeginStaging(set, {});
        WriteNew(staged.set);
        fs::remove(test::ToHostPath(staged.set.Folder() + "Experts.reg"));
        if (fails) {
            fs::create_directories(test::ToHostPath(set.LibraryFile() + ".old\\x"));
            EXPECT_EQ(CommitStaging(staged.set, set), set.LibraryFile());
            EXPECT_EQ(test::ReadFile(test::ToHostPath(experts)), "old " + experts);
            fs::remove_all(test::ToHostPath(set.LibraryFile() + ".old"));
        } else {
            EXPECT_EQ(CommitStaging(staged.set, set), "");
            EXPECT_FALSE(fs::exists(test::ToHostPath(experts)));
            EXPECT_FALSE(fs::exists(test::ToHostPath(experts + ".old")));
            EXPECT_EQ(test::ReadFile(test::ToHostPath(set.Folder() + "Experts64.reg")),
                      "new " + staged.set.Folder() + "Experts64.reg");
        }
    }
}

TEST_F(Staging, ACommitCutShortIsPutRightByTheNextBackup) {
    // The machine went down after the package list was set aside.
    fs::rename(test::ToHostPath(set.KnownPackagesFile()),
               test::ToHostPath(set.KnownPackagesFile() + ".old"));
    const StagedBackup staged = BeginStaging(set, AllFolders());
    EXPECT_EQ(test::ReadFile(test::ToHostPath(set.KnownPackagesFile())),
              "old " + set.KnownPackagesFile());
    DiscardStaging(staged.set);
    EXPECT_FALSE(fs::exists(test::ToHostPath(staged.set.Folder())));
}

// Each archived folder's archive that a backup updates is built on; the others are written
// afresh, and the archives of folders this backup leaves alone are not touched.
TEST_F(Staging, ABackupBuildsOnTheArchivesOfTheArchivedFoldersItUpdatesOnly) {
    // An archive without entries: its end record alone.
    const std::string empty = std::string("PK\x05\x06") + std::string(18, '\0');
    for (const TSavedFolder& folder : SavedFolders()) {
        test::WriteFile(test::ToHostPath(set.FolderArchive(folder)), empty);
    }
    StagedBackup staged = BeginStaging(set, {});
    for (const TSavedFolder& folder : SavedFolders()) {
        EXPECT_FALSE(fs::exists(test::ToHostPath(staged.set.FolderArchive(folder))))
            << folder.archive;
    }
    DiscardStaging(staged.set);

    staged = BeginStaging(set, AllFolders());
    EXPECT_TRUE(staged.damagedKeptAs.empty());
    for (const TSavedFolder& folder : SavedFolders()) {
        EXPECT_EQ(fs::exists(test::ToHostPath(staged.set.FolderArchive(folder))), folder.updated)
            << folder.archive;
    }
    EXPECT_TRUE(fs::exists(test::ToHostPath(staged.set.PackageArchive())));
    DiscardStaging(staged.set);
}

// What is in the set's folder now: each backup file's text, "" for none, and whether anything
// of a commit is left over.
std::map<std::string, std::string> Contents(const BackupSet& set) {
    std::map<std::string, std::string> contents;
    for (const std::string& file : set.Files()) {
        const fs::path host = test::ToHostPath(file);
        contents[file] = fs::exists(host) ? test::ReadFile(host) : "";
        EXPECT_FALSE(fs::exists(test::ToHostPath(file + ".old"))) << file;
    }
    EXPECT_FALSE(fs::exists(test::ToHostPath(set.CommitRecordFile())));
    return contents;
}

// Killed after each file operation of a commit in turn, the next reader finds the whole old set
// or the whole new one (a key file gone with it), never some of each.
TEST_F(Staging, ACommitKilledAfterAnyOperationIsSettledIntoTheOldSetOrTheNewOne) {
    const std::string experts = set.Folder() + "Experts.reg";
    const std::map<std::string, std::string> old = Contents(set);
    auto stage = [&] {
        const StagedBackup staged = BeginStaging(set, {});
        WriteNew(staged.set);
        fs::remove(test::ToHostPath(staged.set.Folder() + "Experts.reg"));
        return staged.set;
    };
    std::map<std::string, std::string> fresh;
    int operations = 0;
    {
        const BackupSet staging = stage();
        fault::ScopedFaults faults;
        ASSERT_EQ(CommitStaging(staging, set), "");
        operations = fault::AllCalls();
        fault::Unwatch();
        fresh = Contents(set);
        EXPECT_EQ(fresh[experts], "");
    }
    ASSERT_GT(operations, 10);
    int cutToOld = 0;
    int cutToNew = 0;
    for (int cut = 0; cut < operations; ++cut) {
        for (const auto& [file, text] : old) {
            test::WriteFile(test::ToHostPath(file), text);
        }
        const BackupSet staging = stage();
        {
            fault::ScopedFaults faults;
            fault::CutAfter(cut);
            CommitStaging(staging, set);
        }
        SettleCommit(set);
        const std::map<std::string, std::string> now = Contents(set);
        if (now == old) {
            ++cutToOld;
        } else {
            EXPECT_EQ(now, fresh) << "cut after " << cut;
            ++cutToNew;
        }
    }
    // The record decides: before it the old set, after it the new one.
    EXPECT_GT(cutToOld, 0);
    EXPECT_GT(cutToNew, 0);
}

// A commit of an earlier Bokarin cut short left its files aside without a record: the file
// aside wins over the one in its place, whichever that is.
TEST_F(Staging, WithoutARecordEveryFileAsideGoesBack) {
    fs::rename(test::ToHostPath(set.KnownPackagesFile()),
               test::ToHostPath(set.KnownPackagesFile() + ".old"));
    fs::rename(test::ToHostPath(set.ConfigFile()), test::ToHostPath(set.ConfigFile() + ".old"));
    test::WriteFile(test::ToHostPath(set.ConfigFile()), "new root");
    SettleCommit(set);
    for (const std::string& file : set.Files()) {
        EXPECT_EQ(test::ReadFile(test::ToHostPath(file)), "old " + file) << file;
    }
}

TEST_F(Staging, ADamagedArchiveIsSetAsideRatherThanBuiltOn) {
    // "old ..." is no archive at all. An archive written afresh is not looked at.
    const StagedBackup staged = BeginStaging(set, AllFolders());
    std::vector<std::string> keptAs;
    for (const TSavedFolder& folder : SavedFolders()) {
        const std::string archive = set.FolderArchive(folder);
        if (folder.updated) {
            keptAs.push_back(archive + ".damaged");
            EXPECT_TRUE(fs::exists(test::ToHostPath(archive + ".damaged")));
        } else {
            EXPECT_EQ(test::ReadFile(test::ToHostPath(archive)), "old " + archive);
        }
        EXPECT_FALSE(fs::exists(test::ToHostPath(staged.set.FolderArchive(folder))));
    }
    EXPECT_EQ(staged.damagedKeptAs, keptAs);
    EXPECT_EQ(staged.damagedKeptAs.front(), set.PackageArchive() + ".damaged");
    DiscardStaging(staged.set);
}

} // namespace
} // namespace bk
