// A backup's new files take the place of the old ones as one set, or the old ones stay.
#include "app/backup/backup_staging.h"
#include "fault_injection.h"
#include "jobs/archive_job.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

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

// No archive is copied into staging: the backup reads the set's own. Only one that cannot be
// built on goes aside (below).
TEST_F(Staging, NoArchiveIsCopiedIntoStaging) {
    // An archive without entries: its end record alone.
    const std::string empty = std::string("PK\x05\x06") + std::string(18, '\0');
    for (const TSavedFolder& folder : SavedFolders()) {
        test::WriteFile(test::ToHostPath(set.FolderArchive(folder)), empty);
    }
    const StagedBackup staged = BeginStaging(set, AllFolders());
    EXPECT_TRUE(staged.damagedKeptAs.empty());
    for (const TSavedFolder& folder : SavedFolders()) {
        EXPECT_FALSE(fs::exists(test::ToHostPath(staged.set.FolderArchive(folder))))
            << folder.archive;
        EXPECT_EQ(test::ReadFile(test::ToHostPath(set.FolderArchive(folder))), empty);
    }
    DiscardStaging(staged.set);
}

// A file's time and bytes. The set's files are dated back a day before each check, so a file
// rewritten or renamed over it in the meantime shows by its time, even with equal bytes.
struct FileIdentity {
    fs::file_time_type modified;
    std::string bytes;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const std::string& file) {
    return {fs::last_write_time(test::ToHostPath(file)), test::ReadFile(test::ToHostPath(file))};
}

// A backup of the package folder into the set through the real compress job, with every key
// file written as text: what the backup command does, without the registry.
void BackUp(const BackupSet& set, const std::string& packages, const std::string& keyText) {
    const TSavedFolder& row = PackageFolderRow(TPlatform::Win32);
    const StagedBackup staged = BeginStaging(set, {row});
    for (const std::string& file : staged.set.SetupKeyFiles()) {
        test::WriteFile(test::ToHostPath(file), keyText);
    }
    test::WriteFile(test::ToHostPath(staged.set.KnownPackagesFile()), keyText);
    test::WriteFile(test::ToHostPath(staged.set.LibraryFile()), keyText);
    std::unique_ptr<CompressJob> job = MakeCompressJob();
    job->SetFiles(packages + "\\a.bpl\r\n" + packages + "\\b.bpl\r\n");
    job->SetSourceFolder(packages);
    job->SetArchiveName(staged.set.PackageArchive());
    job->SetBaseArchive(set.PackageArchive());
    ASSERT_TRUE(job->Execute());
    ASSERT_EQ(CommitStaging(staged.set, set), "");
}

// An unchanged installation backed up again leaves every file of its set as it was: the
// archive, the key files and the root record are neither rewritten nor renamed, no commit
// record comes and goes, and no staging folder stays. A changed file replaces only its own.
TEST_F(Staging, AnUnchangedBackupLeavesEveryFileOfTheSetUntouched) {
    for (const TSavedFolder& folder : SavedFolders()) {
        fs::remove(test::ToHostPath(set.FolderArchive(folder)));
    }
    fs::remove(test::ToHostPath(set.GetItList()));
    const std::string packages = scratch.SystemPath("Bpl");
    test::WriteFile(test::ToHostPath(packages + "\\a.bpl"), std::string(50000, 'a'));
    test::WriteFile(test::ToHostPath(packages + "\\b.bpl"), "b");
    BackUp(set, packages, "keys");
    std::vector<std::string> kept;
    for (const std::string& file : set.Files()) {
        if (fs::exists(test::ToHostPath(file))) {
            kept.push_back(file);
        }
    }
    ASSERT_GT(kept.size(), 4u);
    std::map<std::string, FileIdentity> before;
    for (const std::string& file : kept) {
        fs::last_write_time(test::ToHostPath(file),
                            fs::last_write_time(test::ToHostPath(file)) - std::chrono::hours(24));
        before[file] = IdentityOf(file);
    }
    BackUp(set, packages, "keys");
    for (const std::string& file : kept) {
        EXPECT_TRUE(IdentityOf(file) == before[file]) << file << " was written";
    }
    EXPECT_FALSE(fs::exists(test::ToHostPath(set.CommitRecordFile())));
    EXPECT_FALSE(fs::exists(test::ToHostPath(set.Staging().Folder())));

    // One package changes: the archive is replaced, the rest stays as it was.
    test::WriteFile(test::ToHostPath(packages + "\\b.bpl"), "b, a later release");
    BackUp(set, packages, "keys");
    for (const std::string& file : kept) {
        EXPECT_EQ(IdentityOf(file) == before[file], file != set.PackageArchive()) << file;
    }
    EXPECT_FALSE(fs::exists(test::ToHostPath(set.Staging().Folder())));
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
