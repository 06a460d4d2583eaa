// Programs that come with Windows, found and started by full path, and waited for with a limit.
#include "platform/desktop.h"
#include "platform/process.h"
#include "platform/win32/win32_support.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

std::string Folder(UINT (*get)(LPWSTR, UINT)) {
    wchar_t buffer[MAX_PATH + 1];
    const UINT length = get(buffer, MAX_PATH + 1);
    return win32::FromWide(std::wstring(buffer, length), CP_ACP);
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

TEST(SystemProgramPath, NamesTheProgramsOfTheWindowsAndSystemFoldersByFullPath) {
    const std::string windows = Folder(GetSystemWindowsDirectoryW);
    const std::string system = Folder(GetSystemDirectoryW);
    ASSERT_FALSE(windows.empty());
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(SystemProgramPath("regedit.exe"), windows + "\\regedit.exe");
    EXPECT_EQ(SystemProgramPath("explorer.exe"), windows + "\\explorer.exe");
    // Windows keeps notepad.exe in both folders and so does Wine; the system folder's is taken.
    EXPECT_EQ(SystemProgramPath("notepad.exe"), system + "\\notepad.exe");
    EXPECT_EQ(SystemProgramPath("cmd.exe"), system + "\\cmd.exe");
    for (const char* program : {"regedit.exe", "explorer.exe", "notepad.exe", "cmd.exe"}) {
        EXPECT_TRUE(IsFile(SystemProgramPath(program))) << program;
    }
}

TEST(SystemProgramPath, RefusesANameThatHoldsAPath) {
    for (const char* program : {"", "..\\regedit.exe", "C:regedit.exe", "x/regedit.exe"}) {
        EXPECT_EQ(SystemProgramPath(program), "") << program;
    }
}

TEST(StartSystemProgram, ExitCodesComeBackThroughTheWait) {
    RunResult result = WaitForExit(StartSystemProgram("cmd.exe", {"/c", "exit 7"}), 60000);
    EXPECT_EQ(result.status, RunStatus::Failed);
    EXPECT_EQ(result.exitCode, 7u);
    result = WaitForExit(StartSystemProgram("cmd.exe", {"/c", "exit 0"}), 60000);
    EXPECT_EQ(result.status, RunStatus::Done);
}

TEST(StartSystemProgram, AWaitThatRunsOutLeavesTheProcessToTheCaller) {
    // No process gets to its end in the moment between its start and a wait of 0 ms.
    RunResult result = WaitForExit(StartSystemProgram("cmd.exe", {"/c", "exit 5"}), 0);
    ASSERT_EQ(result.status, RunStatus::TimedOut);
    ASSERT_TRUE(result.process.Started());
    ASSERT_TRUE(result.process.WaitFor(60000));
    EXPECT_EQ(result.process.ExitCode(), 5u);
}

TEST(StartSystemProgram, AnArgumentWithAQuoteStartsNothing) {
    EXPECT_FALSE(StartSystemProgram("cmd.exe", {"/c", "exit 0\" & exit 3"}).Started());
    EXPECT_FALSE(StartSystemProgram("no-such-program.exe", {}).Started());
    EXPECT_FALSE(OpenInTextEditor("C:\\a\"b.txt"));
    EXPECT_FALSE(OpenFolderInBrowser("C:\\a\"b"));
}

} // namespace
} // namespace bk
