// The undo set around the restore command, and the undo command of the system menu: one restore
// command's sets go back together, only the last command's, to where they were taken from.
#include "app/window/frm_main.h"
#include "fake_system.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bk {
namespace {

using test::Log;

const char kD7Undo[] = "C:\\Tool\\Backup\\7\\Undo\\";
const char kXeUndo[] = "C:\\Tool\\Backup\\15.0\\Undo\\";
const char kSystemUndo[] = "C:\\Tool\\Backup\\Undo\\";

// Undo sets kept in memory by folder, with every save and application logged in the same
// sequence as everything else.
class UndoServices : public test::FakeServices {
public:
    using FakeServices::FakeServices;
    std::map<std::string, UndoRecord> sets;
    std::map<std::string, UndoOutcome> outcomes; // by undo folder; Done where none is given
    std::set<std::string> backedUpSince;         // undo folders whose installation was
    bool failSave = false;

    // A set the restore marked restore made, as the restore would have saved it.
    void Seed(const std::string& folder, const std::string& packageFolder,
              const std::string& restore) {
        sets.insert_or_assign(
            folder, UndoRecord{{BackupSet(folder, BackupSet::Kind::Undo), packageFolder, "", ""},
                               {restore, "2026-12-01 09:00:00", false}});
    }

    void Save(const UndoTarget& target, const std::string& archive, const UndoStamp& stamp,
              ArchiveJobs&) override {
        if (failSave) {
            throw std::runtime_error("Cannot save the undo set");
        }
        Call("SaveUndoSet " + target.undoSet.Folder() + " " + archive + " " + stamp.restore);
        sets.insert_or_assign(target.undoSet.Folder(), UndoRecord{target, stamp});
    }
    std::optional<UndoRecord> Read(const BackupSet& undoSet, const UndoTarget&) override {
        const auto found = sets.find(undoSet.Folder());
        return found == sets.end() ? std::nullopt : std::optional<UndoRecord>(found->second);
    }
    void KeepFor(const BackupSet& undoSet, const std::string& restore) override {
        Call("KeepUndoSet " + undoSet.Folder() + " " + restore);
        sets.at(undoSet.Folder()).stamp.restore = restore;
        sets.at(undoSet.Folder()).stamp.keptOver = true;
    }
    UndoOutcome Apply(const UndoRecord& record, std::string& problem, ArchiveJobs&) override {
        const std::string& folder = record.target.undoSet.Folder();
        Call("ApplyUndoSet " + folder + " " + record.target.packageFolder);
        const UndoOutcome outcome = outcomes.count(folder) ? outcomes[folder] : UndoOutcome::Done;
        if (outcome == UndoOutcome::Failed) {
            problem = "cannot delete from " + record.target.packageFolder;
        } else if (outcome == UndoOutcome::Done) {
            sets.erase(folder);
        }
        return outcome;
    }
    bool BackedUpSince(const UndoRecord& record, const BackupSet&) override {
        return backedUpSince.count(record.target.undoSet.Folder()) > 0;
    }
};

class UndoAroundRestore : public testing::Test {
protected:
    UndoAroundRestore() : view(log), services(log), form(view, services) {
        services.installations = {test::Delphi7(), test::DelphiXE()};
        services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
        form.FormCreate();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const test::ShownMessage& m : view.messages) {
            texts.push_back(m.text);
        }
        return texts;
    }

    Log log;
    test::FakeView view;
    UndoServices services;
    test::FakeForm form;
};

TEST_F(UndoAroundRestore, TheUndoSetIsSavedBeforeTheRestoreChangesAnything) {
    view.Tick(0);
    form.BtnRevertClick();
    EXPECT_EQ(log, (Log{
                       "buttons off",
                       "preview confirmed",
                       "SaveUndoSet C:\\Tool\\Backup\\7\\Undo\\ C:\\Tool\\Backup\\7\\Bpl.dat "
                       "2026-12-15 10:00:00",
                       "ReadRootPath 7",
                       "ReplaceRootPath C:\\Tool\\Backup\\7\\KnownPackages.reg  C:\\D7\\",
                       "Import C:\\Temp\\BKR1.reg",
                       "RemoveCopy C:\\Temp\\BKR1.reg",
                       "Import C:\\Tool\\Backup\\7\\SearchPath.reg",
                       "extract C:\\Tool\\Backup\\7\\Bpl.dat",
                       "SaveUndoSet C:\\Tool\\Backup\\Undo\\ C:\\Tool\\Backup\\System32Bpl.dat "
                       "2026-12-15 10:00:00",
                       "extract C:\\Tool\\Backup\\System32Bpl.dat",
                       "message 执行任务完成！",
                       "buttons on",
                   }));
    // The command is the last restore now, finished whole.
    ASSERT_TRUE(services.lastRestore.has_value());
    EXPECT_EQ(services.lastRestore->restore, "2026-12-15 10:00:00");
    EXPECT_TRUE(services.lastRestore->complete);
    // Each set knows where it was taken from.
    EXPECT_EQ(services.sets.at(kD7Undo).target.packageFolder, "C:\\D7\\Projects\\Bpl\\");
    EXPECT_EQ(services.sets.at(kD7Undo).target.knownPackagesKey,
              "Software\\Borland\\delphi\\7.0\\Known Packages");
    EXPECT_EQ(services.sets.at(kSystemUndo).target.packageFolder, "C:\\Windows\\SysWOW64\\");

    // A second restore in the same second is another command all the same.
    form.BtnRevertClick();
    EXPECT_EQ(services.lastRestore->restore, "2026-12-15 10:00:00 #2");
}

TEST_F(UndoAroundRestore, NoRestoreGoesAheadWithoutAWayBack) {
    services.failSave = true;
    view.Tick(0);
    form.BtnRevertClick();
    EXPECT_TRUE(services.jobs.empty());
    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("Import"), std::string::npos) << entry;
    }
    EXPECT_EQ(view.errorTexts, (std::vector<std::string>{"Cannot save the undo set"}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"执行任务未全部完成！\n\n以下步骤失败：\n"
                                                    "执行中出现错误，任务已中止，其余步骤未执行"}));
    EXPECT_TRUE(view.buttonsEnabled);
    EXPECT_FALSE(services.lastRestore.has_value());
}

TEST_F(UndoAroundRestore, ARestoreAfterAFailedOneKeepsTheWayBackToBeforeTheFirst) {
    services.failingArchives = {"C:\\Tool\\Backup\\7\\Bpl.dat"};
    view.Tick(0);
    form.BtnRevertClick();
    ASSERT_TRUE(services.lastRestore.has_value());
    EXPECT_FALSE(services.lastRestore->complete);

    // Run again over the half-changed state: the first set stays, now this command's.
    services.failingArchives.clear();
    services.now = "2026-12-15 10:05:00";
    log.clear();
    form.BtnRevertClick();
    // After the buttons go off and the preview is confirmed.
    EXPECT_EQ(log[2], "KeepUndoSet C:\\Tool\\Backup\\7\\Undo\\ 2026-12-15 10:05:00");
    EXPECT_EQ(services.sets.at(kD7Undo).stamp.made, "2026-12-15 10:00:00");
    // The system folder's set was that restore's too.
    const std::string kept = "：上次还原（2026-12-15 10:00:00）未全部完成，已保留那次还原之前的"
                             "撤销信息；撤销将回到那次还原之前的状态";
    EXPECT_EQ(Messages().back(), "执行任务完成！\n\nDelphi 7" + kept + "\n\nSystem32" + kept);
    EXPECT_TRUE(services.lastRestore->complete);

    // Finished whole, the next restore saves a set of its own again.
    services.now = "2026-12-15 10:10:00";
    log.clear();
    form.BtnRevertClick();
    EXPECT_EQ(log[2].rfind("SaveUndoSet C:\\Tool\\Backup\\7\\Undo\\", 0), 0u) << log[2];
}

TEST_F(UndoAroundRestore, UndoPutsBackTheLastCommandsSetsOnlyAndSaysWhenItWasMade) {
    form.UndoLastRestore();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"请选择一个Delphi版本！"}));

    // Delphi 7 and the system folder were restored last, Delphi XE by an earlier command.
    services.Seed(kD7Undo, "D:\\Moved\\Bpl\\", "R2");
    services.Seed(kXeUndo, "C:\\XE\\Bpl\\", "R1");
    services.Seed(kSystemUndo, "C:\\Windows\\SysWOW64\\", "R2");
    services.lastRestore = LastRestore{"R2", "2026-12-02 08:30:00", true};
    view.messages.clear();
    log.clear();
    view.Tick(0);
    view.Tick(1);
    form.UndoLastRestore();
    // Each goes back to the folder it was taken from, not to where the package folder is now.
    EXPECT_EQ(log, (Log{
                       "buttons off",
                       "ApplyUndoSet C:\\Tool\\Backup\\7\\Undo\\ D:\\Moved\\Bpl\\",
                       "ApplyUndoSet C:\\Tool\\Backup\\Undo\\ C:\\Windows\\SysWOW64\\",
                       "message 执行任务未全部完成！\n\n以下步骤失败：\nDelphi XE：没有可撤销的还原"
                       "\n\n已撤销 2026-12-02 08:30:00 的还原",
                       "buttons on",
                   }));

    // Put back whole, the sets are used up.
    view.messages.clear();
    form.UndoLastRestore();
    EXPECT_EQ(Messages().back(),
              "执行任务未全部完成！\n\n以下步骤失败：\nDelphi 7：没有可撤销的还原\n"
              "Delphi XE：没有可撤销的还原");
}

TEST_F(UndoAroundRestore, FailedUndoStepsAreNamed) {
    services.Seed(kD7Undo, "C:\\D7\\Projects\\Bpl\\", "R1");
    services.Seed(kSystemUndo, "C:\\Windows\\SysWOW64\\", "R1");
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", true};
    services.outcomes = {{kD7Undo, UndoOutcome::Failed}, {kSystemUndo, UndoOutcome::Failed}};
    view.Tick(0);
    form.UndoLastRestore();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"执行任务未全部完成！\n\n以下步骤失败：\n"
                                                    "Delphi 7：撤销还原出错：cannot delete from "
                                                    "C:\\D7\\Projects\\Bpl\\\n"
                                                    "System32：撤销还原出错：cannot delete from "
                                                    "C:\\Windows\\SysWOW64\\"}));
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
}

TEST_F(UndoAroundRestore, AnInstallationChangedSinceIsUndoneOnlyWhenTheUserSaysSo) {
    services.Seed(kD7Undo, "C:\\D7\\Projects\\Bpl\\", "R1");
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", true};
    services.backedUpSince = {kD7Undo};
    view.Tick(0);

    view.answers = {MessageAnswer::No};
    form.UndoLastRestore();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "以下Delphi版本在上次还原（2026-12-02 08:30:00）之后又被备份或还原过，"
                  "撤销会丢弃此后的更改：\nDelphi 7\n\n仍要撤销吗？"}));
    EXPECT_EQ(view.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(services.sets.count(kD7Undo), 1u); // nothing put back
    EXPECT_TRUE(view.buttonsEnabled);

    view.messages.clear();
    view.answers = {MessageAnswer::Yes};
    form.UndoLastRestore();
    EXPECT_EQ(services.sets.count(kD7Undo), 0u);
    EXPECT_EQ(Messages().back(), "执行任务完成！\n\n已撤销 2026-12-02 08:30:00 的还原");
}

// Undo sets whose archive work is done by the jobs the restore and the undo hand them.
class ArchivingUndoServices : public UndoServices {
public:
    using UndoServices::UndoServices;
    void Save(const UndoTarget& target, const std::string& archive, const UndoStamp& stamp,
              ArchiveJobs& jobs) override {
        std::unique_ptr<CompressJob> job = jobs.NewCompressJob();
        job->SetFiles(target.packageFolder + "a.bpl\r\n");
        job->SetArchiveName(target.undoSet.PackageArchive());
        job->Execute();
        UndoServices::Save(target, archive, stamp, jobs);
    }
    UndoOutcome Apply(const UndoRecord& record, std::string& problem, ArchiveJobs& jobs) override {
        std::unique_ptr<ExtractJob> job = jobs.NewExtractJob();
        job->SetArchiveName(record.target.undoSet.PackageArchive());
        job->SetDestFolder(record.target.packageFolder);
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

} // namespace
} // namespace bk
