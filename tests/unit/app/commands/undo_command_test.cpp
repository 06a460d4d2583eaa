// The undo set around the restore command, and the undo command: one restore command's sets go
// back together, only the last command's, to where they were taken from.
#include "fake_system.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bk {
namespace {

using test::Log;

const char kD7Undo[] = "C:\\Tool\\Backup\\7\\Undo\\";
const char kXeUndo[] = "C:\\Tool\\Backup\\15.0\\Undo\\";
const char kSystemUndo[] = "C:\\Tool\\Backup\\Undo\\";

const TSavedFolder& Win32Packages() {
    return PackageFolderRow(TPlatform::Win32);
}

class UndoAroundRestore : public testing::Test {
protected:
    UndoAroundRestore() : services(log), commands(services) {
        services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    }
    CommandReport Restore(std::vector<const TDelphiItem*> items) {
        return commands.commands().Restore(ListedSelection(std::move(items)), progress);
    }
    CommandReport Undo(std::vector<const TDelphiItem*> items) {
        return commands.commands().Undo(ListedSelection(std::move(items)), progress);
    }

    Log log;
    test::UndoServices services;
    test::FakeCommands commands;
    test::SilentProgress progress;
    const TDelphiItem d7 = test::Delphi7();
    const TDelphiItem xe = test::DelphiXE();
};

TEST_F(UndoAroundRestore, TheUndoSetIsSavedBeforeTheRestoreChangesAnything) {
    Restore({&d7});
    EXPECT_EQ(log, (Log{
                       "SaveUndoSet C:\\Tool\\Backup\\7\\Undo\\ C:\\Tool\\Backup\\7\\Bpl.dat "
                       "2026-12-15 10:00:00",
                       "ReadRootPath 7",
                       "ReplaceRootPath C:\\Tool\\Backup\\7\\KnownPackages.reg  C:\\D7\\",
                       "Import C:\\Temp\\BKR1.reg",
                       "RemoveCopy C:\\Temp\\BKR1.reg",
                       "ReplaceRootPath C:\\Tool\\Backup\\7\\SearchPath.reg  ",
                       "Import C:\\Temp\\BKR2.reg",
                       "RemoveCopy C:\\Temp\\BKR2.reg",
                       "NoteKeysLeft C:\\Tool\\Backup\\7\\Undo\\ KnownPackages.reg SearchPath.reg",
                       "extract C:\\Tool\\Backup\\7\\Bpl.dat",
                       "SaveUndoSet C:\\Tool\\Backup\\Undo\\ C:\\Tool\\Backup\\System32Bpl.dat "
                       "2026-12-15 10:00:00",
                       "extract C:\\Tool\\Backup\\System32Bpl.dat",
                   }));
    // The command is the last restore now, finished whole.
    ASSERT_TRUE(services.lastRestore.has_value());
    EXPECT_EQ(services.lastRestore->restore, "2026-12-15 10:00:00");
    EXPECT_TRUE(services.lastRestore->complete);
    // Each set knows where it was taken from.
    EXPECT_EQ(services.sets.at(kD7Undo).target.FolderOf(Win32Packages()),
              "C:\\D7\\Projects\\Bpl\\");
    EXPECT_EQ(services.sets.at(kD7Undo).target.knownPackagesKey,
              "Software\\Borland\\delphi\\7.0\\Known Packages");
    EXPECT_EQ(services.sets.at(kSystemUndo).target.FolderOf(Win32Packages()),
              "C:\\Windows\\SysWOW64\\");

    // A second restore in the same second is another command all the same.
    Restore({&d7});
    EXPECT_EQ(services.lastRestore->restore, "2026-12-15 10:00:00 #2");
}

TEST_F(UndoAroundRestore, NoRestoreGoesAheadWithoutAWayBack) {
    services.failSave = true;
    const CommandReport report = Restore({&d7});
    EXPECT_TRUE(services.jobs.empty());
    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("Import"), std::string::npos) << entry;
    }
    EXPECT_EQ(report.StoppedBy(), "Cannot save the undo set");
    EXPECT_EQ(report.ClosingText(),
              test::FailedSteps({"执行中出现错误，任务已中止，其余步骤未执行"}));
    // Recorded before its first set, the restore stays unfinished, and there is nothing to undo.
    ASSERT_TRUE(services.lastRestore.has_value());
    EXPECT_FALSE(services.lastRestore->complete);
    EXPECT_TRUE(services.sets.empty());
}

TEST_F(UndoAroundRestore, ARestoreAfterAFailedOneKeepsTheWayBackToBeforeTheFirst) {
    services.failingArchives = {"C:\\Tool\\Backup\\7\\Bpl.dat"};
    Restore({&d7});
    ASSERT_TRUE(services.lastRestore.has_value());
    EXPECT_FALSE(services.lastRestore->complete);

    // Run again over the half-changed state: the first set stays, now this command's.
    services.failingArchives.clear();
    services.now = "2026-12-15 10:05:00";
    log.clear();
    const CommandReport report = Restore({&d7});
    ASSERT_FALSE(log.empty());
    // It carries the unfinished one on, under its mark.
    EXPECT_EQ(log[0], "KeepUndoSet C:\\Tool\\Backup\\7\\Undo\\ 2026-12-15 10:00:00");
    EXPECT_EQ(services.sets.at(kD7Undo).stamp.made, "2026-12-15 10:00:00");
    // The system folder's set was that restore's too.
    const std::string kept = "：上次还原（2026-12-15 10:00:00）未全部完成，已保留那次还原之前的"
                             "撤销信息；撤销将回到那次还原之前的状态";
    EXPECT_EQ(report.ClosingText(), "执行任务完成！\n\nDelphi 7" + kept + "\n\nSystem32" + kept);
    EXPECT_TRUE(services.lastRestore->complete);

    // Finished whole, the next restore saves a set of its own again.
    services.now = "2026-12-15 10:10:00";
    log.clear();
    Restore({&d7});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].rfind("SaveUndoSet C:\\Tool\\Backup\\7\\Undo\\", 0), 0u) << log[0];
}

TEST_F(UndoAroundRestore, UndoPutsBackTheLastCommandsSetsOnlyAndSaysWhenItWasMade) {
    // Delphi 7 and the system folder were restored last, Delphi XE by an earlier command.
    services.Seed(kD7Undo, "D:\\Moved\\Bpl\\", "R2");
    services.Seed(kXeUndo, "C:\\XE\\Bpl\\", "R1");
    services.Seed(kSystemUndo, "C:\\Windows\\SysWOW64\\", "R2");
    services.lastRestore = LastRestore{"R2", "2026-12-02 08:30:00", true};
    const CommandReport report = Undo({&d7, &xe});
    // Each goes back to the folder it was taken from, not to where the package folder is now.
    EXPECT_EQ(log, (Log{
                       "ApplyUndoSet C:\\Tool\\Backup\\7\\Undo\\ D:\\Moved\\Bpl\\",
                       "ApplyUndoSet C:\\Tool\\Backup\\Undo\\ C:\\Windows\\SysWOW64\\",
                   }));
    EXPECT_EQ(report.ClosingText(), test::FailedSteps({"Delphi XE：没有可撤销的还原"}) +
                                        "\n\n已撤销 2026-12-02 08:30:00 的还原");

    // Put back whole, the sets are used up.
    EXPECT_EQ(Undo({&d7, &xe}).ClosingText(),
              test::FailedSteps({"Delphi 7：没有可撤销的还原", "Delphi XE：没有可撤销的还原"}));
}

TEST_F(UndoAroundRestore, FailedUndoStepsAreNamed) {
    services.Seed(kD7Undo, "C:\\D7\\Projects\\Bpl\\", "R1");
    services.Seed(kSystemUndo, "C:\\Windows\\SysWOW64\\", "R1");
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", true};
    services.outcomes = {{kD7Undo, UndoOutcome::Failed}, {kSystemUndo, UndoOutcome::Failed}};
    const CommandReport report = Undo({&d7});
    EXPECT_EQ(
        report.ClosingText(),
        test::FailedSteps({"Delphi 7：撤销还原出错：cannot delete from C:\\D7\\Projects\\Bpl\\",
                           "System32：撤销还原出错：cannot delete from C:\\Windows\\SysWOW64\\"}));
    EXPECT_EQ(report.ClosingIcon(), MessageIcon::Error);
}

// Killed before its end, the restore must already be the last one, unfinished, with its set
// saved: the undo then puts that set back, and a later restore keeps it.
TEST_F(UndoAroundRestore, TheRestoreIsRecordedUnfinishedBeforeItsFirstChange) {
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", true};
    std::optional<LastRestore> atFirstChange;
    services.duringJob = [&] {
        if (!atFirstChange) {
            atFirstChange = services.lastRestore;
        }
    };
    Restore({&d7});
    ASSERT_TRUE(atFirstChange.has_value());
    EXPECT_EQ(atFirstChange->restore, "2026-12-15 10:00:00");
    EXPECT_FALSE(atFirstChange->complete);
    EXPECT_EQ(services.sets.at(kD7Undo).stamp.restore, "2026-12-15 10:00:00");

    // As if killed there: the record still says unfinished. The next restore carries it on.
    services.lastRestore = atFirstChange;
    services.now = "2026-12-15 10:05:00";
    log.clear();
    const CommandReport report = Restore({&d7});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "KeepUndoSet C:\\Tool\\Backup\\7\\Undo\\ 2026-12-15 10:00:00");
    EXPECT_NE(report.ClosingText().find("上次还原（2026-12-15 10:00:00）未全部完成"),
              std::string::npos)
        << report.ClosingText();
    EXPECT_EQ(services.lastRestore->made, "2026-12-15 10:00:00");
    log.clear();
    Undo({&d7});
    EXPECT_EQ(log[0], "ApplyUndoSet C:\\Tool\\Backup\\7\\Undo\\ C:\\D7\\Projects\\Bpl\\");
}

// An extraction killed part way leaves its temporary files in the package folder: the next
// restore or undo of that folder clears them first, and logs each.
TEST_F(UndoAroundRestore, RestoreAndUndoClearAKilledExtractionsLeftoversFirst) {
    const std::string leftover = "C:\\D7\\Projects\\Bpl\\BKZ1A2B.TMP";
    services.leftovers["C:\\D7\\Projects\\Bpl\\"] = {leftover};
    services.duringJob = [&] { EXPECT_TRUE(services.leftovers.empty()); };
    Restore({&d7});
    EXPECT_EQ(services.cleared,
              (std::vector<std::string>{"C:\\D7\\Projects\\Bpl\\", "C:\\Windows\\SysWOW64\\"}));
    const std::vector<std::string> lines = commands.LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(leftover + " | 完成，已删除中断的解压留下的临时文件") != std::string::npos;
    }));
    services.cleared.clear();
    Undo({&d7});
    EXPECT_EQ(services.cleared,
              (std::vector<std::string>{"C:\\D7\\Projects\\Bpl\\", "C:\\Windows\\SysWOW64\\"}));
}

// Each selected set is settled before the restore reads it; one that cannot be stops the
// restore before anything changes.
TEST_F(UndoAroundRestore, ASetThatCannotBeSettledIsNotRestored) {
    Restore({&d7, &xe});
    EXPECT_EQ(services.settled, (std::vector<std::string>{"7", "15.0"}));
    log.clear();
    services.settleFails = "15.0";
    const CommandReport report = Restore({&d7, &xe});
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(report.NothingDone());
    EXPECT_NE(report.ClosingText().find("Delphi XE：上次中断的备份无法整理"), std::string::npos)
        << report.ClosingText();
}

// Backed up again since the restore, or restored again over a failed one: an undo would throw
// away what changed since, so the plan names the installation.
TEST_F(UndoAroundRestore, ThePlanNamesTheInstallationsChangedSince) {
    EXPECT_FALSE(commands.commands().PlanUndo(ListedSelection({&d7, &xe})).anything);

    services.Seed(kD7Undo, "C:\\D7\\Projects\\Bpl\\", "R1");
    services.Seed(kXeUndo, "C:\\XE\\Bpl\\", "R1");
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", true};
    UndoPlan plan = commands.commands().PlanUndo(ListedSelection({&d7, &xe}));
    EXPECT_TRUE(plan.anything);
    EXPECT_EQ(plan.made, "2026-12-02 08:30:00");
    EXPECT_TRUE(plan.changedSince.empty());

    services.backedUpSince = {kD7Undo};
    services.sets.at(kXeUndo).stamp.keptOver = true;
    plan = commands.commands().PlanUndo(ListedSelection({&d7, &xe}));
    EXPECT_EQ(plan.changedSince, (std::vector<std::string>{"Delphi 7", "Delphi XE"}));
    EXPECT_TRUE(log.empty()); // a plan changes nothing
}

// Undo sets whose archive work is done by the jobs the restore and the undo hand them.
class ArchivingUndoServices : public test::UndoServices {
public:
    using UndoServices::UndoServices;
    void Save(const UndoTarget& target, const UndoStamp& stamp, ArchiveJobs& jobs) override {
        std::unique_ptr<CompressJob> job = jobs.NewCompressJob();
        job->SetFiles(target.FolderOf(Win32Packages()) + "a.bpl\r\n");
        job->SetArchiveName(target.undoSet.PackageArchive());
        job->Execute();
        UndoServices::Save(target, stamp, jobs);
    }
    UndoOutcome Apply(const UndoRecord& record, std::string& problem, ArchiveJobs& jobs) override {
        std::unique_ptr<ExtractJob> job = jobs.NewExtractJob();
        job->SetArchiveName(record.target.undoSet.PackageArchive());
        job->SetDestFolder(record.target.FolderOf(Win32Packages()));
        job->Execute();
        return UndoServices::Apply(record, problem, jobs);
    }
};

TEST(UndoSetArchiveJobs, ComeFromTheJobsSeamAndAreLoggedUnderTheSet) {
    Log log;
    ArchivingUndoServices services(log);
    test::FakeCommands commands(services);
    test::SilentProgress progress;
    const TDelphiItem d7 = test::Delphi7();
    commands.commands().Restore(ListedSelection({&d7}), progress);
    commands.commands().Undo(ListedSelection({&d7}), progress);

    ASSERT_EQ(services.jobs.size(), 3u);
    EXPECT_EQ(services.jobs[0].kind, "compress");
    EXPECT_EQ(services.jobs[0].archive, std::string(kD7Undo) + "Bpl.dat");
    EXPECT_EQ(services.jobs[2].kind, "extract");
    EXPECT_EQ(services.jobs[2].archive, std::string(kD7Undo) + "Bpl.dat");
    const std::vector<std::string> lines = commands.LogLines();
    const auto logged = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(
        logged("| restore | Delphi 7 | " + std::string(kD7Undo) + " | 完成，处理了 2 个文件"));
    EXPECT_TRUE(logged("| undo | Delphi 7 | " + std::string(kD7Undo) + " | 完成，处理了 2 个文件"));
}

// The record lies in the backup folder: one edited to name the Windows folder (or any folder a
// restore would refuse) puts nothing back, and says which folder; the system folder's set goes
// back into the system folder only.
TEST_F(UndoAroundRestore, ARecordNamingAFolderNotTheInstallationsIsRefused) {
    services.lastRestore = LastRestore{"R1", "2026-12-01 09:00:00", true};
    services.Seed(kD7Undo, "C:\\windows.\\system32\\", "R1");
    services.foldersAsUsed["C:\\windows.\\system32\\"] = "C:\\Windows\\System32";
    services.Seed(kXeUndo, "\\\\server\\share\\Bpl\\", "R1");
    services.Seed(kSystemUndo, "C:\\Users\\Public\\Bpl\\", "R1");
    const CommandReport report = Undo({&d7, &xe});
    for (const std::string& line : log) {
        EXPECT_EQ(line.rfind("ApplyUndoSet", 0), std::string::npos) << line;
    }
    EXPECT_EQ(report.ClosingText(),
              test::FailedSteps({"Delphi 7：撤销信息记录的包文件夹（“C:\\windows.\\system32\\”）"
                                 "不是该安装可写入的包文件夹，为安全起见未撤销",
                                 "Delphi XE：撤销信息记录的包文件夹（“\\\\server\\share\\Bpl\\”）"
                                 "不是该安装可写入的包文件夹，为安全起见未撤销",
                                 "System32：撤销信息记录的包文件夹（“C:\\Users\\Public\\Bpl\\”）"
                                 "不是该安装可写入的包文件夹，为安全起见未撤销"}));
}

// Whatever keys a record names, the set's files are checked against the installation's keys as
// they are now.
TEST_F(UndoAroundRestore, TheSetIsAppliedWithTheInstallationsKeysAsTheyAreNow) {
    services.lastRestore = LastRestore{"R1", "2026-12-01 09:00:00", true};
    services.Seed(kD7Undo, "C:\\D7\\Projects\\Bpl\\", "R1");
    UndoRecord& record = services.sets.at(kD7Undo);
    record.target.knownPackagesKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    record.target.libraryKey = "Software\\Embarcadero\\BDS\\8.0\\Known Packages";
    record.target.versionKey = "Software";
    record.target.globalsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
    EXPECT_TRUE(Undo({&d7}).Complete());
    ASSERT_EQ(services.applied.size(), 1u);
    EXPECT_EQ(services.applied[0].target.knownPackagesKey, d7.KnownPackagesKey());
    EXPECT_EQ(services.applied[0].target.libraryKey, d7.LibraryKey());
    EXPECT_EQ(services.applied[0].target.versionKey, "");
    EXPECT_EQ(services.applied[0].target.globalsKey, "");
}

// Only the files that differ are written, and the undo set is told the same files: an unchanged
// folder has nothing written and nothing saved. An archive whose entries cannot be read is
// extracted as before, for its damage to be named.
TEST_F(UndoAroundRestore, OnlyTheFilesThatDifferAreWrittenAndSaved) {
    const FileChange rtl{{"rtl70.bpl", 5, 6, 7}, ArchiveEntry{"rtl70.bpl", 1, 2, 3}};
    services.folderChanges["C:\\Tool\\Backup\\7\\Bpl.dat"] = {};
    services.folderChanges["C:\\Tool\\Backup\\System32Bpl.dat"] = {rtl};
    Restore({&d7, &xe});
    ASSERT_EQ(services.jobs.size(), 3u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\7\\Bpl.dat");
    EXPECT_EQ(services.jobs[0].only, std::vector<std::string>{});
    EXPECT_EQ(services.jobs[1].archive, "C:\\Tool\\Backup\\15.0\\Bpl.dat");
    EXPECT_FALSE(services.jobs[1].only.has_value());
    EXPECT_EQ(services.jobs[2].only, std::vector<std::string>{"rtl70.bpl"});

    EXPECT_EQ(services.sets.at(kD7Undo).target.folders.front().changes,
              std::optional<std::vector<FileChange>>(std::vector<FileChange>{}));
    const auto& system = services.sets.at(kSystemUndo).target.folders.front().changes;
    ASSERT_TRUE(system.has_value());
    ASSERT_EQ(system->size(), 1u);
    EXPECT_EQ((*system)[0].replaced->crc, 3u);
}

// The user's later work is named, under its installation, before anything is put back: the undo
// would throw it away.
TEST_F(UndoAroundRestore, ThePlanNamesTheLaterWorkAnUndoWouldThrowAway) {
    services.Seed(kD7Undo, "C:\\D7\\Projects\\Bpl\\", "R1");
    services.Seed(kSystemUndo, "C:\\Windows\\SysWOW64\\", "R1");
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", true};
    services.laterWork[kD7Undo] = {"C:\\D7\\Projects\\Bpl\\a.bpl",
                                   "HKEY_CURRENT_USER\\Software\\Borland\\delphi\\7.0\\Library"};
    services.laterWork[kSystemUndo] = {"C:\\Windows\\SysWOW64\\rtl70.bpl"};
    const UndoPlan plan = commands.commands().PlanUndo(ListedSelection({&d7}));
    EXPECT_EQ(plan.laterWork,
              (std::vector<std::string>{
                  "Delphi 7：C:\\D7\\Projects\\Bpl\\a.bpl",
                  "Delphi 7：HKEY_CURRENT_USER\\Software\\Borland\\delphi\\7.0\\Library",
                  "System32：C:\\Windows\\SysWOW64\\rtl70.bpl"}));
    EXPECT_TRUE(plan.changedSince.empty());
    EXPECT_TRUE(log.empty());
}

// An unfinished restore put back whole is no longer one to carry on: the next restore gets a
// mark of its own, and a second undo finds nothing.
TEST_F(UndoAroundRestore, AnUndoneUnfinishedRestoreIsSettled) {
    services.Seed(kD7Undo, "C:\\D7\\Projects\\Bpl\\", "R1");
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", false};
    EXPECT_TRUE(Undo({&d7}).Complete());
    ASSERT_TRUE(services.lastRestore.has_value());
    EXPECT_EQ(services.lastRestore->restore, "R1");
    EXPECT_TRUE(services.lastRestore->complete);
    EXPECT_FALSE(commands.commands().PlanUndo(ListedSelection({&d7})).anything);
    EXPECT_EQ(Undo({&d7}).ClosingText(), test::FailedSteps({"Delphi 7：没有可撤销的还原"}));

    Restore({&d7});
    EXPECT_EQ(services.lastRestore->restore, "2026-12-15 10:00:00");

    // One whose undo failed stays unfinished.
    services.Seed(kD7Undo, "C:\\D7\\Projects\\Bpl\\", "R2");
    services.lastRestore = LastRestore{"R2", "2026-12-02 08:30:00", false};
    services.outcomes[kD7Undo] = UndoOutcome::Failed;
    Undo({&d7});
    EXPECT_FALSE(services.lastRestore->complete);
}

} // namespace
} // namespace bk
