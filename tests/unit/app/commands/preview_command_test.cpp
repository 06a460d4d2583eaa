// The preview before a restore: what it lists, what it names when nothing would change, and that
// it changes nothing.
#include "fake_system.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::Log;

// Fixture for the preview tests. The members are built in declaration order, so `log` must stay
// declared above `services`, which writes its calls into it, and `services` above `commands`,
// which runs over it.
class PreviewCommand : public testing::Test {
protected:
    PreviewCommand() : services(log), commands(services) {
        services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
    }
    // Unlike Restore, Preview takes no progress object: it only reads and reports.
    CommandReport Preview(std::vector<const TDelphiItem*> items) {
        return commands.commands().Preview(ListedSelection(std::move(items)));
    }

    Log log;
    test::FakeServices services;
    test::FakeCommands commands;
    test::SilentProgress progress;
    const TDelphiItem d7 = test::Delphi7();
    const TDelphiItem xe = test::DelphiXE();
};

TEST_F(PreviewCommand, ListsEachInstallationThenTheSystemFolderAndChangesNothing) {
    // Changes are keyed by version text ("7", "15.0") or "System32". An empty list still yields a
    // one-line "还原不会更改任何内容" for that installation, as long as some other entry has changes.
    services.restoreChanges["7"] = {
        "注册包 删除 C:\\D7\\Projects\\Bpl\\Extra.bpl",
        "文件 添加 VirtualTreesD7D.bpl（20000 字节，2024-05-01 10:00:00）"};
    services.restoreChanges["15.0"] = {};
    services.restoreChanges["System32"] = {"文件 替换 rtl70.bpl（内容（CRC）不同）"};
    const CommandReport preview = Preview({&d7, &xe});

    EXPECT_EQ(preview.Lines(),
              (std::vector<std::string>{
                  "Delphi 7：",
                  "  注册包 删除 C:\\D7\\Projects\\Bpl\\Extra.bpl",
                  "  文件 添加 VirtualTreesD7D.bpl（20000 字节，2024-05-01 10:00:00）",
                  "Delphi XE：还原不会更改任何内容",
                  "系统文件夹：",
                  "  文件 替换 rtl70.bpl（内容（CRC）不同）",
              }));
    EXPECT_FALSE(preview.NothingDone());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(services.jobs.empty());
}

// When every entry is empty, even the per-installation "no change" lines are dropped, so the user
// sees no list at all.
TEST_F(PreviewCommand, NothingToChangeGivesNoLines) {
    services.restoreChanges = {{"7", {}}, {"15.0", {}}, {"System32", {}}};
    const CommandReport preview = Preview({&d7, &xe});
    EXPECT_TRUE(preview.Lines().empty());
    EXPECT_TRUE(preview.Information().empty());
    EXPECT_FALSE(preview.NothingDone());
}

// Registered packages without their file, GetIt packages not installed: a restore would change
// nothing about them, but the preview names them.
TEST_F(PreviewCommand, NothingToChangeStillNamesWhatIsMissing) {
    // Findings go to Information, not Lines. So a preview can name problems while still reporting
    // no changes.
    services.restoreChanges = {{"7", {}}, {"15.0", {}}, {"System32", {}}};
    services.restoreFindings["15.0"] = {"注册包 缺少文件 C:\\Vendor\\dclVendor.bpl",
                                        "GetIt 安装命令：GetItCmd -i=Skia4Delphi-6.1"};
    const CommandReport preview = Preview({&d7, &xe});
    EXPECT_TRUE(preview.Lines().empty());
    EXPECT_EQ(preview.Information(), (std::vector<std::string>{
                                         "Delphi XE：",
                                         "  注册包 缺少文件 C:\\Vendor\\dclVendor.bpl",
                                         "  GetIt 安装命令：GetItCmd -i=Skia4Delphi-6.1",
                                     }));
}

// Without a backup there is nothing to restore: the preview says so, and so does the restore,
// which leaves that installation as it is.
TEST_F(PreviewCommand, AnInstallationWithoutABackupIsNamedAndLeftAlone) {
    // With no backup for 15.0, its line says so and replaces any change list. The system folder
    // gets its own line.
    services.versionsWithoutBackup = {"15.0"};
    services.restoreChanges = {{"System32", {}}};
    EXPECT_EQ(Preview({&xe}).Lines(), (std::vector<std::string>{
                                          "Delphi XE：没有备份，不能还原",
                                          "系统文件夹：还原不会更改任何内容",
                                      }));

    const CommandReport restore = commands.commands().Restore(ListedSelection({&xe}), progress);
    // The system folder is restored; nothing of Delphi XE's is read, imported or extracted.
    for (const std::string& entry : log) {
        // No fake call carries "15.0", so nothing of Delphi XE's backup was touched.
        EXPECT_EQ(entry.find("15.0"), std::string::npos) << entry;
    }
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, "C:\\Tool\\Backup\\System32Bpl.dat");
    EXPECT_NE(restore.ClosingText().find("Delphi XE：没有备份，不能还原"), std::string::npos);
    // A missing backup is an error at the end of the restore, not a warning.
    EXPECT_EQ(restore.ClosingIcon(), MessageIcon::Error);
}

TEST_F(PreviewCommand, OnlyTheSystemFolderChangingStillGivesLines) {
    services.restoreChanges = {{"7", {}},
                               {"System32", {"文件 添加 x.bpl（3 字节，2024-05-01 10:00:00）"}}};
    // One changing system folder is enough to list every installation, including Delphi 7's "no
    // change" line.
    EXPECT_EQ(Preview({&d7}).Lines(), (std::vector<std::string>{
                                          "Delphi 7：还原不会更改任何内容",
                                          "系统文件夹：",
                                          "  文件 添加 x.bpl（3 字节，2024-05-01 10:00:00）",
                                      }));
}

TEST_F(PreviewCommand, AnUnreadableBackupIsItsOnlyFailureAndNothingDone) {
    services.unreadableBackups = {"15.0"};
    // Delphi 7 is readable, yet its lines are dropped too. One unreadable backup leaves the whole
    // preview with only its failure.
    const CommandReport preview = Preview({&d7, &xe});
    EXPECT_TRUE(preview.NothingDone());
    EXPECT_TRUE(preview.Lines().empty());
    EXPECT_EQ(preview.Failures(),
              std::vector<std::string>{"Cannot read C:\\Tool\\Backup\\15.0\\KnownPackages.reg"});
    EXPECT_TRUE(services.jobs.empty());
}

TEST_F(PreviewCommand, ARefusedVersionIsShownAndLeftToTheRestoreToReport) {
    TDelphiItem odd = test::DelphiXE();
    odd.SetVersion("..\\x");
    services.restoreChanges = {{"System32", {}}};
    // A refused version is shown as a line of the preview rather than as a failure. It is the
    // restore that reports it as a failed step.
    EXPECT_EQ(Preview({&odd}).Lines(), (std::vector<std::string>{
                                           "Delphi XE的版本号“..\\x”不能用作文件夹名，已跳过该版本",
                                           "系统文件夹：还原不会更改任何内容",
                                       }));
    const CommandReport restore = commands.commands().Restore(ListedSelection({&odd}), progress);
    EXPECT_NE(restore.ClosingText().find("不能用作文件夹名"), std::string::npos);
}

TEST_F(PreviewCommand, EachPreviewIsLogged) {
    // Only Delphi 7 has an entry with changes. So the log gets one line per part previewed: 1
    // change for Delphi 7, then 0 for the next part.
    services.restoreChanges = {{"7", {"文件 添加 x.bpl（3 字节，2024-05-01 10:00:00）"}}};
    Preview({&d7});

    std::vector<std::string> previewLines;
    for (const std::string& line : commands.LogLines()) {
        if (line.find("| preview |") != std::string::npos) {
            previewLines.push_back(line);
        }
    }
    ASSERT_EQ(previewLines.size(), 2u);
    EXPECT_NE(previewLines[0].find("| preview | Delphi 7 | C:\\Tool\\Backup\\7\\ | 完成，1 项更改"),
              std::string::npos)
        << previewLines[0];
    EXPECT_NE(previewLines[1].find("完成，0 项更改"), std::string::npos) << previewLines[1];
}

} // namespace
} // namespace bk
