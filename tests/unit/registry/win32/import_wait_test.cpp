// The registry editor left running when the wait for its import runs out.
#include "platform/reg_import.h"
#include "platform/registry.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

const std::string kImportWaitBase = "Software\\BokarinTestImportWait";

TEST(ImportRegFile, AWaitThatRunsOutLeavesTheEditorRunning) {
    test::ScratchRegistryKey scratch(kImportWaitBase);
    test::ScratchFolder folder;
    test::WriteFile(folder.Path() / "in.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" +
                                                  kImportWaitBase + "\\Late]\r\n\"a\"=\"b\"\r\n");
    // No registry editor gets through a file in the moment between its start and a 0 ms wait.
    RunResult result = ImportRegFile(folder.SystemPath("in.reg"), 0);
    ASSERT_EQ(result.status, RunStatus::TimedOut);
    ASSERT_TRUE(result.process.Started());
    // It goes on and imports the file after the caller has stopped waiting.
    ASSERT_TRUE(result.process.WaitFor(120000));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kImportWaitBase + "\\Late", false));
    EXPECT_EQ(registry.ReadString("a"), "b");
}

} // namespace
} // namespace bk
