// The restore command: root rewrite, registry imports, extraction, and its failure paths.
#include "app/event_guard.h"
#include "app/frm_main.h"
#include "fake_shell.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::FakeServices;
using test::FakeView;
using test::Log;

// The stored root for version "7" is the old root that ReplaceRootPath swaps for the
// installation's current root.
class RestoreCommand : public ::testing::Test {
protected:
    RestoreCommand() : view(log), services(log), form(view, services) {
        services.installations = {test::Delphi7(), test::DelphiXE()};
        services.rootPaths["7"] = "C:\\Old\\D7\\";
        form.FormCreate();
    }

    Log log;
    FakeView view;
    FakeServices services;
    TfrmMain form;
};

TEST_F(RestoreCommand, NothingTickedOnlyAsksForAVersion) {
    form.BtnRevertClick();
    EXPECT_EQ(log, (Log{"message 请选择一个Delphi版本！"}));
}

// Restore reads the stored root, rewrites KnownPackages.reg from old to new root, and imports both
// .reg files silently. It then extracts the installation archive, and extracts the system archive
// only because existingFiles lists it.
TEST_F(RestoreCommand, OneTickedRewritesImportsAndExtractsThenTheSystemArchive) {
    services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    view.Tick(0);
    form.BtnRevertClick();

    EXPECT_EQ(log, (Log{
                       "buttons off",
                       "ReadRootPath 7",
                       "ReplaceRootPath C:\\Tool\\Backup\\7\\KnownPackages.reg C:\\Old\\D7\\ "
                       "C:\\D7\\",
                       "StartProcess Regedit.exe /s \"C:\\Tool\\Backup\\7\\KnownPackages.reg\"",
                       "StartProcess Regedit.exe /s \"C:\\Tool\\Backup\\7\\SearchPath.reg\"",
                       "extract C:\\Tool\\Backup\\7\\Bpl.dat",
                       "extract C:\\Tool\\Backup\\System32Bpl.dat",
                       "message 执行任务完成！",
                       "buttons on",
                   }));
    ASSERT_EQ(services.jobs.size(), 2u);
    EXPECT_EQ(services.jobs[0].folder, "C:\\D7\\Projects\\Bpl\\");
    EXPECT_EQ(services.jobs[1].folder, "C:\\Windows\\SysWOW64\\");
}

// Without System32Bpl.dat in existingFiles, the system step is skipped without an error. Only the
// installation's job runs and the plain completion is shown.
TEST_F(RestoreCommand, NoSystemArchiveMeansNoSystemJobAndNoError) {
    view.Tick(1);
    form.BtnRevertClick();
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\15.0\\Bpl.dat");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, "执行任务完成！");
}

// The failed extraction shows one error-icon message, yet all three jobs run, including the second
// installation and the system archive.
TEST_F(RestoreCommand, AFailingJobIsReportedOnceAndTheCommandGoesOn) {
    services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    services.failingArchives = {"C:\\Tool\\Backup\\7\\Bpl.dat"};
    view.Tick(0);
    view.Tick(1);
    form.BtnRevertClick();

    std::vector<std::string> texts;
    for (const test::ShownMessage& m : view.messages)
        texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"还原Bpl出错啦！", "执行任务完成！"}));
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(services.jobs.size(), 3u);
    EXPECT_TRUE(view.buttonsEnabled);
}

// The throw in ReplaceRootPath stops the rest: no registry import and no extraction. The
// completion message and buttons on still precede the error text.
TEST_F(RestoreCommand, AnEscapingErrorStillCompletesThenShowsItsOwnText) {
    services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    services.throwIn = "ReplaceRootPath";
    view.Tick(0);
    view.Tick(1);
    RunGuarded(view, [&] { form.BtnRevertClick(); });

    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (Log{"message 执行任务完成！", "buttons on", "error Cannot write ReplaceRootPath"}));
    EXPECT_TRUE(services.jobs.empty());
    for (const std::string& entry : log)
        EXPECT_EQ(entry.find("StartProcess"), std::string::npos) << entry;
}

// A quote in the version ends up in the .reg path, and the registry editor must then not be
// started at all, while the run still completes. A second form is built because the fixture's form
// already listed the original installations. Clearing the entries makes the odd installation entry
// 0.
TEST_F(RestoreCommand, AQuoteInTheBackupPathStartsNoRegistryEditor) {
    services.installations.clear();
    TDelphiItem odd = test::DelphiXE();
    odd.SetVersion("15\" /x");
    services.installations.push_back(odd);
    TfrmMain other(view, services);
    view.entries.clear();
    other.FormCreate();
    view.Tick(0);
    other.BtnRevertClick();
    for (const std::string& entry : log)
        EXPECT_EQ(entry.find("StartProcess"), std::string::npos) << entry;
    EXPECT_EQ(view.messages.back().text, "执行任务完成！");
}

} // namespace
} // namespace bk
