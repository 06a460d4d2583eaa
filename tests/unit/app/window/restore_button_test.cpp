// The restore command: root rewrite, registry imports, extraction, and its failure paths.
#include "app/window/frm_main.h"
#include "fake_system.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::FakeServices;
using test::FakeView;
using test::Log;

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
    test::FakeForm form;
};

TEST_F(RestoreCommand, NothingTickedOnlyAsksForAVersion) {
    form.BtnRevertClick();
    EXPECT_EQ(log, (Log{"message 请选择一个Delphi版本！"}));
}

TEST_F(RestoreCommand, OneTickedRewritesImportsAndExtractsThenTheSystemArchive) {
    services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    view.Tick(0);
    form.BtnRevertClick();

    EXPECT_EQ(log, (Log{
                       "buttons off",
                       "preview confirmed",
                       "ReadRootPath 7",
                       "ReplaceRootPath C:\\Tool\\Backup\\7\\KnownPackages.reg C:\\Old\\D7\\ "
                       "C:\\D7\\",
                       "Import C:\\Temp\\BKR1.reg",
                       "RemoveCopy C:\\Temp\\BKR1.reg",
                       "Import C:\\Tool\\Backup\\7\\SearchPath.reg",
                       "extract C:\\Tool\\Backup\\7\\Bpl.dat",
                       "extract C:\\Tool\\Backup\\System32Bpl.dat",
                       "message 执行任务完成！",
                       "buttons on",
                   }));
    ASSERT_EQ(services.jobs.size(), 2u);
    EXPECT_EQ(services.jobs[0].folder, "C:\\D7\\Projects\\Bpl\\");
    EXPECT_EQ(services.jobs[1].folder, "C:\\Windows\\SysWOW64\\");
}

// The registry editor's answer says little: an import the registry does not hold afterwards is a
// failed step naming the key, never the plain completion message.
TEST_F(RestoreCommand, AnImportTheRegistryDoesNotHoldIsAFailureNamingTheKey) {
    services.failingImports = {"C:\\Tool\\Backup\\7\\SearchPath.reg"};
    view.Tick(0);
    form.BtnRevertClick();
    EXPECT_EQ(
        view.messages.back().text,
        "执行任务未全部完成！\n\n以下步骤失败：\n注册表导入失败：HKEY_CURRENT_USER\\Software\\"
        "Borland（missing）");
    EXPECT_EQ(view.messages.back().icon, MessageIcon::Error);
    ASSERT_EQ(services.jobs.size(), 1u); // the packages still go back
}

TEST_F(RestoreCommand, NoSystemArchiveMeansNoSystemJobAndNoError) {
    view.Tick(1);
    form.BtnRevertClick();
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\15.0\\Bpl.dat");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, "执行任务完成！");
}

TEST_F(RestoreCommand, AFailingJobIsReportedOnceAndTheCommandGoesOn) {
    services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    services.failingArchives = {"C:\\Tool\\Backup\\7\\Bpl.dat"};
    view.Tick(0);
    view.Tick(1);
    form.BtnRevertClick();

    std::vector<std::string> texts;
    for (const test::ShownMessage& m : view.messages) {
        texts.push_back(m.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"还原Bpl出错啦！",
                                               "执行任务未全部完成！\n\n以下步骤失败：\n"
                                               "还原出错：C:\\Tool\\Backup\\7\\Bpl.dat"}));
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(view.messages[1].icon, MessageIcon::Error);
    EXPECT_EQ(services.jobs.size(), 3u);
    EXPECT_TRUE(view.buttonsEnabled);
}

TEST_F(RestoreCommand, AnEscapingErrorStillCompletesThenShowsItsOwnText) {
    services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    services.throwIn = "ReplaceRootPath";
    view.Tick(0);
    view.Tick(1);
    form.BtnRevertClick();

    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (Log{"message 执行任务未全部完成！\n\n以下步骤失败：\n"
                   "执行中出现错误，任务已中止，其余步骤未执行",
                   "buttons on", "error Cannot write ReplaceRootPath"}));
    EXPECT_TRUE(services.jobs.empty());
    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("StartProcess"), std::string::npos) << entry;
    }
}

TEST_F(RestoreCommand, AQuoteInTheBackupPathStartsNoRegistryEditor) {
    TDelphiItem odd = test::DelphiXE();
    odd.SetVersion("15\" /x");
    const auto window = test::OpenAllTicked(view, services, {odd});
    window->BtnRevertClick();
    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("StartProcess"), std::string::npos) << entry;
    }
    // The quote cannot name a folder: the version is refused before anything is done for it.
    EXPECT_NE(view.messages.back().text.find("“15\" /x”不能用作文件夹名"), std::string::npos);
}

TEST_F(RestoreCommand, FilesLeftOutAreNamedTenAtMostAndTheRestCounted) {
    services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    std::vector<TJobSkip>& left = services.skippedFiles["C:\\Tool\\Backup\\7\\Bpl.dat"];
    for (int i = 0; i < 11; ++i) {
        left.push_back(
            {"C:\\D7\\Projects\\Bpl\\p" + std::to_string(i) + ".bpl", TJobSkipCause::NotReplaced});
    }
    services.skippedFiles["C:\\Tool\\Backup\\System32Bpl.dat"] = {
        {"C:\\Windows\\SysWOW64\\rtl70.bpl", TJobSkipCause::Damaged},
        {"C:\\Windows\\SysWOW64\\x.bpl", TJobSkipCause::Encrypted}};
    view.Tick(0);
    form.BtnRevertClick();

    ASSERT_EQ(view.messages.size(), 3u); // one error box per job, then the closing message
    std::string expected = "执行任务未全部完成！\n\n以下文件被跳过：";
    for (int i = 0; i < 10; ++i) {
        expected += "\nC:\\D7\\Projects\\Bpl\\p" + std::to_string(i) +
                    ".bpl（无法替换：只读、正在使用或没有权限）";
    }
    expected += "\n…另有3个文件";
    EXPECT_EQ(view.messages[2].text, expected);
    EXPECT_EQ(view.messages[2].icon, MessageIcon::Error);
    EXPECT_EQ(view.messages[2].title, "提示");
    EXPECT_EQ(form.LastReport().Skipped().size(), 13u);
    EXPECT_EQ(form.LastReport().Skipped()[12].cause, TJobSkipCause::Encrypted);
    EXPECT_TRUE(form.LastReport().Failures().empty());
}

TEST_F(RestoreCommand, AnUnknownRootImportsNoPackageListAndARelativeFolderGetsNoPackages) {
    TDelphiItem noApp = test::Delphi7();
    noApp.SetAppPath("");
    // Below the current drive's root: what "$(DELPHI)\\Projects\\Bpl" gives without a root.
    noApp.SetBplPath("\\Projects\\Bpl\\");
    const auto window = test::OpenAllTicked(view, services, {noApp, test::DelphiXE()});
    window->BtnRevertClick();

    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("ReplaceRootPath C:\\Tool\\Backup\\7\\"), std::string::npos) << entry;
        EXPECT_EQ(entry.find("extract C:\\Tool\\Backup\\7\\"), std::string::npos) << entry;
    }
    // The other installation goes on as ever.
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\15.0\\Bpl.dat");
    EXPECT_EQ(view.messages.back().text,
              "执行任务未全部完成！\n\n以下步骤失败：\n"
              "Delphi 7的安装目录未知（注册表中没有有效的App值），未还原其包列表\n"
              "Delphi 7的包文件夹不是完整路径（“\\Projects\\Bpl\\”），未处理其包文件");
}

TEST_F(RestoreCommand, AVersionTextThatLeavesTheBackupFolderIsRefused) {
    TDelphiItem odd = test::DelphiXE();
    odd.SetVersion("..\\..\\x");
    const auto window = test::OpenAllTicked(view, services, {test::Delphi7(), odd});
    window->BtnRevertClick();

    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("x\\"), std::string::npos) << entry;
    }
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\7\\Bpl.dat");
    EXPECT_EQ(view.messages.back().text,
              "执行任务未全部完成！\n\n以下步骤失败：\n"
              "Delphi XE的版本号“..\\..\\x”不能用作文件夹名，已跳过该版本");
}

} // namespace
} // namespace bk
