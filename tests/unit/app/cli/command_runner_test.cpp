// The command line over the commands: installations by name, printed messages, exit codes, the
// lock, and one log line per step.
#include "app/cli/command_runner.h"
#include "app/cli/json_writer.h"
#include "app/commands/texts.h"
#include "fake_system.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::FakeServices;
using test::Log;

// How long the command line waits for another Bokarin here.
constexpr uint32_t kLockWaitMs = 5000;

// Members are constructed in declaration order, so calls exists before services takes it and
// services exists before commands takes it. Reordering these fields would hand a constructor a
// reference to an object not yet built. Each test starts with two fake installations from test
// support.
class CommandRunner : public testing::Test {
protected:
    CommandRunner() : services(calls), commands(services) {
        services.installations = {test::Delphi7(), test::DelphiXE()};
    }

    // Builds the context by position, so the argument order must follow CommandLineContext's
    // fields. The print sink appends each line to printed. prepareBackupFolder and progress are
    // whatever the test set, and Window is the program, so usage text names the window program.
    // The arguments are parsed and run, and the exit code is returned.
    int Run(std::vector<std::string> arguments) {
        printed.clear();
        CommandLineContext context{services,
                                   commands.commands(),
                                   lock,
                                   kLockWaitMs,
                                   [this](const std::string& line) { printed.push_back(line); },
                                   prepareBackupFolder,
                                   {},
                                   progress,
                                   CliProgram::Window};
        return RunCommandLine(ParseCommandLine(arguments), context);
    }
    // The one line a /json run prints.
    std::string Document() const {
        EXPECT_EQ(printed.size(), 1u);
        return printed.empty() ? std::string() : printed.front();
    }
    // True when any printed line contains text anywhere in it.
    bool Printed(const std::string& text) const {
        for (const std::string& line : printed) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> LogLines() const { return commands.LogLines(); }

    Log calls;
    FakeServices services;
    test::FakeCommands commands;
    std::vector<std::string> printed;
    test::FakeLock lock;
    // Empty unless a test sets it. A test that sets it makes it return the problem that stops the
    // run.
    std::function<std::string()> prepareBackupFolder;
    // Stays null unless a test points it at a RecordedProgress.
    CommandProgress* progress = nullptr;
};

// Substring check used on JSON documents.
bool Holds(const std::string& document, const std::string& part) {
    return document.find(part) != std::string::npos;
}

// The name "DELPHI 7" matches regardless of case, and only that installation's archive plus the
// system folder archive are written. The second log line, the other export, is left unchecked.
TEST_F(CommandRunner, BackupOfANamedInstallationRunsTheButtonsCommandOnItAlone) {
    EXPECT_EQ(Run({"/backup", "DELPHI 7"}), kExitDone);
    ASSERT_EQ(services.jobs.size(), 2u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\7\\Staging\\Bpl.dat");
    EXPECT_EQ(services.jobs[1].archive, "C:\\Tool\\Backup\\System32Bpl.dat");
    EXPECT_TRUE(Printed("执行任务完成！"));
    // Two exports, Config.dat, Bpl.dat, System32Bpl.dat: one line each, with what they name.
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find(
                  " | backup | Delphi 7 | Software\\Borland\\delphi\\7.0\\Known Packages | 完成"),
              std::string::npos);
    EXPECT_NE(lines[2].find(" | backup | Delphi 7 | C:\\Tool\\Backup\\7\\Config.dat | 完成"),
              std::string::npos);
    EXPECT_NE(lines[3].find(" | Delphi 7 | C:\\Tool\\Backup\\7\\Bpl.dat | 完成，处理了 2 个文件"),
              std::string::npos);
    EXPECT_NE(lines[4].find(" | backup | System32 | C:\\Tool\\Backup\\System32Bpl.dat | 完成"),
              std::string::npos);
}

// Three jobs: one for each of the two installations, plus the system folder.
TEST_F(CommandRunner, NoNamesMeansEveryInstallation) {
    EXPECT_EQ(Run({"-backup"}), kExitDone);
    EXPECT_EQ(services.jobs.size(), 3u);
}

// The failing archive does not stop the run: all three jobs still happen and the exit code drops
// to partly done. The log line names the final Bpl.dat path, not the staging file that failed.
TEST_F(CommandRunner, AFailedArchiveFinishesThePartAndExitsOne) {
    services.failingArchives = {"C:\\Tool\\Backup\\7\\Staging\\Bpl.dat"};
    EXPECT_EQ(Run({"/backup"}), kExitPartly);
    EXPECT_EQ(services.jobs.size(), 3u);
    EXPECT_TRUE(Printed("备份Bpl出错啦！"));
    EXPECT_NE(LogLines()[3].find("| C:\\Tool\\Backup\\7\\Bpl.dat | 失败"), std::string::npos);
}

// throwIn makes the fake throw from that step. The exception text is printed and the run ends as
// partly done instead of aborting.
TEST_F(CommandRunner, AnErrorEscapingTheCommandIsPrintedAndCounted) {
    services.throwIn = "WriteRootPath";
    EXPECT_EQ(Run({"/backup", "Delphi 7"}), kExitPartly);
    EXPECT_TRUE(Printed("Cannot write WriteRootPath"));
    EXPECT_TRUE(Printed("执行任务未全部完成！"));
}

// Four ways to end with kExitNothing, each writing no archive: an unknown name, the lock held
// elsewhere, the check for an open IDE window finding one, and no installations at all.
TEST_F(CommandRunner, NothingCanBeDone) {
    EXPECT_EQ(Run({"/backup", "Delphi 2005"}), kExitNothing);
    EXPECT_TRUE(Printed("Delphi 2005"));
    EXPECT_TRUE(services.jobs.empty());

    lock.heldElsewhere = true;
    EXPECT_EQ(Run({"/backup"}), kExitNothing);
    EXPECT_TRUE(Printed("另一个Bokarin正在执行任务"));
    EXPECT_TRUE(services.jobs.empty());
    // It waited as long as it was told to before it gave up.
    EXPECT_EQ(lock.waits, std::vector<uint32_t>{kLockWaitMs});

    lock.heldElsewhere = false;
    // Makes the window check report an open window, which stops the command before any job.
    services.ideWindowChecksOpen = 1;
    EXPECT_EQ(Run({"/backup"}), kExitNothing);
    EXPECT_TRUE(Printed("请关闭Delphi程序后再操作！"));
    EXPECT_TRUE(services.jobs.empty());

    services.installations.clear();
    EXPECT_EQ(Run({"/restore"}), kExitNothing);
    EXPECT_TRUE(Printed("未检测到本机安装Delphi"));
}

// An undo over an installation backed up again since the restore would throw that away: only
// with /force.
class ChangedSinceServices : public FakeServices {
public:
    using FakeServices::FakeServices;
    // Only the first installation's undo folder yields a record, so only that installation is a
    // candidate for undo.
    std::optional<UndoRecord> Read(const BackupSet& undoSet, const UndoTarget& fallback) override {
        if (undoSet.Folder() != "C:\\Tool\\Backup\\7\\Undo\\") {
            return std::nullopt;
        }
        return UndoRecord{fallback, {"R1", "2026-12-02 08:30:00", false}};
    }
    // Logs the call and reports Done without changing anything, so calls shows exactly which undo
    // set was applied.
    UndoOutcome Apply(const UndoRecord& record, std::string&, ArchiveJobs&) override {
        Call("Apply " + record.target.undoSet.Folder());
        return UndoOutcome::Done;
    }
    // Every record counts as backed up since the restore, which is what makes /force necessary.
    bool BackedUpSince(const UndoRecord&, const BackupSet&) override { return true; }
};

// Without /force the run stops after printing which installation changed plus the hint line, and
// nothing is applied. With /force the one undo set is applied and the run ends as done.
TEST(CommandRunnerUndo, WhatChangedSinceIsThrownAwayOnlyWithForce) {
    Log calls;
    ChangedSinceServices services(calls);
    services.installations = {test::Delphi7(), test::DelphiXE()};
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", true};
    test::FakeCommands commands(services);
    std::vector<std::string> printed;
    // Each run gets a fresh lock and a wait of zero. The remaining context fields are left at
    // their defaults.
    auto run = [&](std::vector<std::string> arguments) {
        printed.clear();
        test::FakeLock lock;
        CommandLineContext context{services, commands.commands(), lock, 0,
                                   [&](const std::string& line) { printed.push_back(line); }};
        return RunCommandLine(ParseCommandLine(arguments), context);
    };

    EXPECT_EQ(run({"/undo"}), kExitNothing);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], "以下Delphi版本在上次还原（2026-12-02 08:30:00）之后又被备份或还原过，"
                          "撤销会丢弃此后的更改：Delphi 7");
    EXPECT_EQ(printed[1], "如仍要撤销，请加上 /force");
    EXPECT_TRUE(calls.empty());

    EXPECT_EQ(run({"/undo", "/force"}), kExitDone);
    EXPECT_EQ(calls, (Log{"Apply C:\\Tool\\Backup\\7\\Undo\\"}));
    EXPECT_EQ(printed.back(), "提示：执行任务完成！\n\n已撤销 2026-12-02 08:30:00 的还原");
}

// The user's work after the restore (a package rebuilt, a key edited) is overwritten by /undo only
// with /force; without it nothing changes and each is named.
TEST(CommandRunnerUndo, LaterWorkIsOverwrittenOnlyWithForce) {
    Log calls;
    test::UndoServices services(calls);
    services.installations = {test::Delphi7()};
    services.Seed("C:\\Tool\\Backup\\7\\Undo\\", "C:\\D7\\Projects\\Bpl\\", "R1");
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", true};
    services.laterWork["C:\\Tool\\Backup\\7\\Undo\\"] = {
        "C:\\D7\\Projects\\Bpl\\a.bpl",
        "HKEY_CURRENT_USER\\Software\\Borland\\delphi\\7.0\\Library"};
    test::FakeCommands commands(services);
    std::vector<std::string> printed;
    auto run = [&](std::vector<std::string> arguments) {
        printed.clear();
        test::FakeLock lock;
        CommandLineContext context{services, commands.commands(), lock, 0,
                                   [&](const std::string& line) { printed.push_back(line); }};
        return RunCommandLine(ParseCommandLine(arguments), context);
    };

    EXPECT_EQ(run({"/undo"}), kExitNothing);
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "以下文件和注册表项在上次还原（2026-12-02 08:30:00）之后又被更改过，"
                           "撤销会覆盖这些更改：",
                           "  Delphi 7：C:\\D7\\Projects\\Bpl\\a.bpl",
                           "  Delphi 7：HKEY_CURRENT_USER\\Software\\Borland\\delphi\\7.0\\Library",
                           "如仍要撤销，请加上 /force"}));
    EXPECT_TRUE(calls.empty());

    EXPECT_EQ(run({"/undo", "/force"}), kExitDone);
    EXPECT_EQ(calls, (Log{"ApplyUndoSet C:\\Tool\\Backup\\7\\Undo\\ C:\\D7\\Projects\\Bpl\\"}));
}

// Two commands on one line are wrong usage: the exit code is kExitUsage, the usage text is
// printed, and no job runs. Asking for help exits as done, and the usage mentions /undo.
TEST_F(CommandRunner, WrongUsageExits64WithTheUsageText) {
    EXPECT_EQ(Run({"/backup", "--restore"}), kExitUsage);
    EXPECT_TRUE(Printed("用法：Bokarin.exe"));
    EXPECT_TRUE(services.jobs.empty());
    printed.clear();
    EXPECT_EQ(Run({"/?"}), kExitDone);
    EXPECT_TRUE(Printed("/undo"));
}

} // namespace
} // namespace bk

namespace bk {
namespace {

// A non-empty result from prepareBackupFolder ends the run first: no window check, no detection,
// no job, and only the problem is printed. With /json the problem lands in messages, installations
// is an empty array, and the document's exitCode is 2.
TEST_F(CommandRunner, AnUnusableBackupFolderStopsTheCommandBeforeAnythingElse) {
    const std::string problem = "无法使用备份文件夹 C:\\Tool\\Backup\\：Access denied";
    prepareBackupFolder = [&problem] { return problem; };
    EXPECT_EQ(Run({"/backup"}), kExitNothing);
    EXPECT_EQ(printed, std::vector<std::string>{problem});
    EXPECT_TRUE(services.windowClassesAsked.empty());
    EXPECT_FALSE(services.detectCalled);
    EXPECT_TRUE(services.jobs.empty());

    EXPECT_EQ(Run({"/list", "/json"}), kExitNothing);
    EXPECT_TRUE(Holds(Document(), "\"exitCode\":2")) << Document();
    EXPECT_TRUE(Holds(Document(), "\"messages\":[" + JsonQuoted(problem) + "]")) << Document();
    EXPECT_TRUE(Holds(Document(), "\"installations\":[]")) << Document();
    EXPECT_FALSE(services.detectCalled);
}

// Progress hears each installation in order and then the system folder. The failed archive's
// message goes to the progress sink only, so it is not printed a second time with the prompt
// prefix.
TEST_F(CommandRunner, ProgressHearsEachInstallationThenTheSystemFolder) {
    test::RecordedProgress recorded;
    progress = &recorded;
    services.failingArchives = {"C:\\Tool\\Backup\\15.0\\Staging\\Bpl.dat"};
    EXPECT_EQ(Run({"/backup"}), kExitPartly);
    EXPECT_EQ(recorded.reached, (std::vector<std::string>{"Delphi 7", "Delphi XE", "系统文件夹"}));
    EXPECT_EQ(recorded.percents, (std::vector<int>{50, 100, 50, 50, 100}));
    EXPECT_EQ(recorded.files, (std::vector<std::string>{
                                  "C:\\D7\\Projects\\Bpl\\a.bpl", "C:\\D7\\Projects\\Bpl\\b.bpl",
                                  "C:\\Users\\Public\\Documents\\RAD Studio\\8.0\\Bpl\\a.bpl",
                                  "C:\\Users\\Public\\Documents\\RAD Studio\\8.0\\Bpl\\b.bpl",
                                  "C:\\Windows\\SysWOW64\\a.bpl", "C:\\Windows\\SysWOW64\\b.bpl"}));
    EXPECT_EQ(recorded.failed, std::vector<std::string>{"备份Bpl出错啦！"});
    // The sink given shows the failed job; nothing else prints it twice.
    EXPECT_FALSE(Printed("提示：备份Bpl出错啦！"));
}

// One unreadable file makes the backup partly done: complete is false and the file appears under
// skipped with cause "unreadable". rfind from position 0 checks that the document starts with
// exactly this text, including backslashes doubled by JSON quoting. The second run shows that an
// unknown name goes into messages.
TEST_F(CommandRunner, JsonGivesTheOutcomeOfABackupAsOneDocument) {
    services.skippedFiles["C:\\Tool\\Backup\\7\\Staging\\Bpl.dat"] = {
        {"C:\\D7\\Projects\\Bpl\\a.bpl", TJobSkipCause::Unreadable}};
    EXPECT_EQ(Run({"/json", "/backup", "Delphi 7"}), kExitPartly);
    const std::string document = Document();
    EXPECT_EQ(document.rfind("{\"command\":\"backup\",\"exitCode\":1,"
                             "\"backupFolder\":\"C:\\\\Tool\\\\Backup\\\\\",\"messages\":[],"
                             "\"complete\":false,\"failures\":[],\"skipped\":[{\"path\":"
                             "\"C:\\\\D7\\\\Projects\\\\Bpl\\\\a.bpl\",\"cause\":\"unreadable\"}],"
                             "\"notices\":[],\"information\":[]}",
                             0),
              0u)
        << document;

    EXPECT_EQ(Run({"/backup", "Delphi 2005", "/json"}), kExitNothing);
    EXPECT_TRUE(Holds(Document(), "\"messages\":[" + JsonQuoted("未找到Delphi版本：Delphi 2005") +
                                      "],\"complete\":false"))
        << Document();
}

// Each installation gets an object with its version, root, package folder and counts. The backup
// object reports exists false here.
TEST_F(CommandRunner, JsonListNamesEveryInstallation) {
    EXPECT_EQ(Run({"/list", "/json"}), kExitDone);
    const std::string document = Document();
    EXPECT_TRUE(Holds(document,
                      "{\"name\":\"Delphi 7\",\"version\":\"7\",\"root\":\"C:\\\\D7\\\\\","
                      "\"packageFolder\":\"C:\\\\D7\\\\Projects\\\\Bpl\\\\\","
                      "\"packageFiles\":0,\"missingPackages\":0,\"missingRuntimePackages\":0,"
                      "\"backup\":{\"exists\":false}}"))
        << document;
    EXPECT_TRUE(Holds(document, "{\"name\":\"Delphi XE\",\"version\":\"15.0\""));
}

// Wrong usage yields command "help" with exit code 64, an error text and the usage array. A plain
// help request carries no error key at all.
TEST_F(CommandRunner, JsonUsageSaysWhatIsWrong) {
    EXPECT_EQ(Run({"/frobnicate", "/json"}), kExitUsage);
    EXPECT_EQ(Document().rfind("{\"command\":\"help\",\"exitCode\":64,\"messages\":[],\"error\":" +
                                   JsonQuoted("未知的命令：/frobnicate") + ",\"usage\":[",
                               0),
              0u)
        << Document();
    EXPECT_EQ(Run({"/?", "/json"}), kExitDone);
    EXPECT_FALSE(Holds(Document(), "\"error\""));
}

// Calls Commands directly, without RunCommandLine. With the system folder not writable, a restore
// with an empty selection runs no job and records one failure, one skipped step with NoRights, and
// one log line. Once the folder is writable, the same restore completes and its one job targets
// the system folder.
TEST_F(CommandRunner, ASystemFolderWithoutRightsIsLeftOutOfARestoreAndSaidSo) {
    services.existingFiles.insert("C:\\Tool\\Backup\\System32Bpl.dat");
    test::RecordedProgress recorded;
    Commands& restore = commands.commands();
    restore.SetSystemFolderWritable(false);
    const CommandReport report = restore.Restore(ListedSelection({}), recorded);
    EXPECT_TRUE(services.jobs.empty());
    ASSERT_EQ(report.Failures().size(), 1u);
    EXPECT_EQ(report.Failures()[0],
              Format(texts::kNoRightsSkipped, "系统文件夹", "C:\\Windows\\SysWOW64\\"));
    ASSERT_EQ(report.SkippedSteps().size(), 1u);
    EXPECT_EQ(report.SkippedSteps()[0].path, "C:\\Windows\\SysWOW64\\");
    EXPECT_EQ(report.SkippedSteps()[0].cause, StepSkipCause::NoRights);
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_NE(
        LogLines()[0].find(" | restore | System32 | C:\\Windows\\SysWOW64\\ | 跳过：没有写入权限"),
        std::string::npos);

    restore.SetSystemFolderWritable(true);
    EXPECT_TRUE(restore.Restore(ListedSelection({}), recorded).Complete());
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].folder, "C:\\Windows\\SysWOW64\\");
}

} // namespace
} // namespace bk
