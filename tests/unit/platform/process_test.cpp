// Command lines for programs started by path, and how a wait for a process comes out.
#include "platform/process.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

TEST(WindowsCommandLine, QuotesPathsAndKeepsSwitches) {
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    const std::string program = "C:\\Windows\\regedit.exe";
    const Case cases[] = {
        {{}, "\"C:\\Windows\\regedit.exe\""},
        {{"/s", "C:\\My Backup\\a,b.reg"},
         "\"C:\\Windows\\regedit.exe\" /s \"C:\\My Backup\\a,b.reg\""},
        // A backslash before the closing quote would escape it: the run is doubled.
        {{"C:\\Folder\\"}, "\"C:\\Windows\\regedit.exe\" \"C:\\Folder\\\\\""},
        {{"a\\\\b\\"}, "\"C:\\Windows\\regedit.exe\" \"a\\\\b\\\\\""},
        {{""}, "\"C:\\Windows\\regedit.exe\" \"\""},
        {{"/c", "exit 7"}, "\"C:\\Windows\\regedit.exe\" /c \"exit 7\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowsCommandLine(program, c.arguments), c.expected);
    }
}

TEST(WindowsCommandLine, RefusesADoubleQuote) {
    EXPECT_EQ(WindowsCommandLine("C:\\x.exe", {"/s", "C:\\a\" /x \"b.reg"}), "");
    EXPECT_EQ(WindowsCommandLine("C:\\\"x.exe", {}), "");
}

TEST(WaitForExit, AProcessThatNeverStartedIsNotStarted) {
    const RunResult result = WaitForExit(StartedProcess(), 1000);
    EXPECT_EQ(result.status, RunStatus::NotStarted);
    EXPECT_FALSE(result.process.Started());
}

} // namespace
} // namespace bk
