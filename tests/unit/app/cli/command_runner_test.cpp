// The command line over the commands: installations by name, printed messages, exit codes, the
// lock, and one log line per step.
#include "app/cli/command_runner.h"
#include "fake_system.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::FakeServices;
using test::Log;

class CommandRunner : public testing::Test {
protected:
    CommandRunner() : services(calls), commands(services) {
        services.installations = {test::Delphi7(), test::DelphiXE()};
    }

    int Run(std::vector<std::string> arguments) {
        CommandLineContext context{services, commands.commands(),
                                   [this](const std::string& line) { printed.push_back(line); },
                                   [this] { return lockFree; }};
        return RunCommandLine(ParseCommandLine(arguments), context);
    }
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
    bool lockFree = true;
};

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

TEST_F(CommandRunner, NoNamesMeansEveryInstallation) {
    EXPECT_EQ(Run({"-backup"}), kExitDone);
    EXPECT_EQ(services.jobs.size(), 3u);
}

TEST_F(CommandRunner, AFailedArchiveFinishesThePartAndExitsOne) {
    services.failingArchives = {"C:\\Tool\\Backup\\7\\Staging\\Bpl.dat"};
    EXPECT_EQ(Run({"/backup"}), kExitPartly);
    EXPECT_EQ(services.jobs.size(), 3u);
    EXPECT_TRUE(Printed("备份Bpl出错啦！"));
    EXPECT_NE(LogLines()[3].find("| C:\\Tool\\Backup\\7\\Bpl.dat | 失败"), std::string::npos);
}

TEST_F(CommandRunner, AnErrorEscapingTheCommandIsPrintedAndCounted) {
    services.throwIn = "WriteRootPath";
    EXPECT_EQ(Run({"/backup", "Delphi 7"}), kExitPartly);
    EXPECT_TRUE(Printed("Cannot write WriteRootPath"));
    EXPECT_TRUE(Printed("执行任务未全部完成！"));
}

TEST_F(CommandRunner, NothingCanBeDone) {
    EXPECT_EQ(Run({"/backup", "Delphi 2005"}), kExitNothing);
    EXPECT_TRUE(Printed("Delphi 2005"));
    EXPECT_TRUE(services.jobs.empty());

    lockFree = false;
    EXPECT_EQ(Run({"/backup"}), kExitNothing);
    EXPECT_TRUE(Printed("另一个Bokarin正在执行任务"));
    EXPECT_TRUE(services.jobs.empty());

    lockFree = true;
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
    std::optional<UndoRecord> Read(const BackupSet& undoSet, const UndoTarget& fallback) override {
        if (undoSet.Folder() != "C:\\Tool\\Backup\\7\\Undo\\") {
            return std::nullopt;
        }
        return UndoRecord{fallback, {"R1", "2026-12-02 08:30:00", false}};
    }
    UndoOutcome Apply(const UndoRecord& record, std::string&) override {
        Call("Apply " + record.target.undoSet.Folder());
        return UndoOutcome::Done;
    }
    bool BackedUpSince(const UndoRecord&, const BackupSet&) override { return true; }
};

TEST(CommandRunnerUndo, WhatChangedSinceIsThrownAwayOnlyWithForce) {
    Log calls;
    ChangedSinceServices services(calls);
    services.installations = {test::Delphi7(), test::DelphiXE()};
    services.lastRestore = LastRestore{"R1", "2026-12-02 08:30:00", true};
    test::FakeCommands commands(services);
    std::vector<std::string> printed;
    auto run = [&](std::vector<std::string> arguments) {
        printed.clear();
        CommandLineContext context{services, commands.commands(),
                                   [&](const std::string& line) { printed.push_back(line); },
                                   [] { return true; }};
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
