// The preview before a restore: what it shows, and that nothing changes unless it is confirmed.
#include "app/window/frm_main.h"
#include "fake_system.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bk {
namespace {

using test::Log;

// The log entries of a restore's work: none may come before the preview is confirmed.
bool IsRestoreWork(const std::string& entry) {
    for (const char* call : {"ReadRootPath", "ReplaceRootPath", "Import", "extract", "SaveUndo"}) {
        // Position 0 makes rfind a starts-with test: "SaveUndo 7" matches, but a message
        // mentioning SaveUndo does not.
        if (entry.rfind(call, 0) == 0) {
            return true;
        }
    }
    return false;
}

class RestorePreview : public testing::Test {
protected:
    RestorePreview() : view(log), services(log), form(view, services) {
        services.installations = {test::Delphi7(), test::DelphiXE()};
        services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
        form.FormCreate();
    }
    // True as soon as any logged entry is restore work, wherever it falls in the log.
    bool RestoreRan() const {
        for (const std::string& entry : log) {
            if (IsRestoreWork(entry)) {
                return true;
            }
        }
        return false;
    }

    Log log;
    test::FakeView view;
    test::FakeServices services;
    test::FakeForm form;
};

// The preview lists Delphi 7, Delphi XE and then the system folder, in that order.
TEST_F(RestorePreview, ListsEachTickedInstallationAndTheSystemFolderBeforeAnythingChanges) {
    services.restoreChanges["7"] = {
        "注册包 删除 C:\\D7\\Projects\\Bpl\\Extra.bpl",
        "文件 添加 VirtualTreesD7D.bpl（20000 字节，2024-05-01 10:00:00）"};
    // An empty list for a ticked installation is still listed, with its verdict on the heading
    // line.
    services.restoreChanges["15.0"] = {};
    services.restoreChanges["System32"] = {"文件 替换 rtl70.bpl（内容（CRC）不同）"};
    view.Tick(0);
    view.Tick(1);
    form.BtnRevertClick();

    ASSERT_EQ(view.previews.size(), 1u);
    EXPECT_EQ(view.previews[0],
              "Delphi 7：\n"
              "  注册包 删除 C:\\D7\\Projects\\Bpl\\Extra.bpl\n"
              "  文件 添加 VirtualTreesD7D.bpl（20000 字节，2024-05-01 10:00:00）\n"
              "Delphi XE：还原不会更改任何内容\n"
              "系统文件夹：\n"
              "  文件 替换 rtl70.bpl（内容（CRC）不同）");
    // Buttons off, the preview, then the restore's work, then its closing message.
    ASSERT_GE(log.size(), 3u);
    // The buttons go off before the preview, and the restore's work starts only after it is
    // confirmed.
    EXPECT_EQ(log[0], "buttons off");
    EXPECT_EQ(log[1], "preview confirmed");
    EXPECT_TRUE(IsRestoreWork(log[2])) << log[2];
    // One job for each of the three listed sections.
    EXPECT_EQ(services.jobs.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
              (Log{"message 执行任务完成！", "buttons on"}));
}

TEST_F(RestorePreview, CancelRestoresNothingAndEndsWithoutTheClosingMessage) {
    // Cancelling ends with the buttons back on and no message at all.
    view.confirmRestore = false;
    view.Tick(0);
    form.BtnRevertClick();

    EXPECT_EQ(log, (Log{"buttons off", "preview cancelled", "buttons on"}));
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(services.jobs.empty());
    EXPECT_TRUE(view.buttonsEnabled);
}

TEST_F(RestorePreview, NothingToChangeIsSaidInAPlainMessageAndNothingIsRestored) {
    // All sections empty: a plain message is shown instead of a preview.
    services.restoreChanges = {{"7", {}}, {"15.0", {}}, {"System32", {}}};
    view.Tick(0);
    view.Tick(1);
    form.BtnRevertClick();

    EXPECT_EQ(log, (Log{"buttons off", "message 还原不会更改任何内容。", "buttons on"}));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(view.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(view.previews.empty());
    EXPECT_FALSE(RestoreRan());
}

// Registered packages without their file, GetIt packages not installed: a restore would change
// nothing about them, but the box that says so names them.
TEST_F(RestorePreview, NothingToChangeStillNamesWhatIsMissing) {
    // No changes anywhere, but Delphi XE has findings, which the message then names.
    services.restoreChanges = {{"7", {}}, {"15.0", {}}, {"System32", {}}};
    services.restoreFindings["15.0"] = {"注册包 缺少文件 C:\\Vendor\\dclVendor.bpl",
                                        "GetIt 安装命令：GetItCmd -i=Skia4Delphi-6.1"};
    view.Tick(0);
    view.Tick(1);
    form.BtnRevertClick();

    ASSERT_EQ(view.messages.size(), 1u);
    // Sections without findings get no heading in this message.
    EXPECT_EQ(view.messages[0].text, "还原不会更改任何内容。\n\n"
                                     "Delphi XE：\n"
                                     "  注册包 缺少文件 C:\\Vendor\\dclVendor.bpl\n"
                                     "  GetIt 安装命令：GetItCmd -i=Skia4Delphi-6.1");
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(view.previews.empty());
    EXPECT_FALSE(RestoreRan());

    // Many: the first twelve lines, the rest counted.
    view.messages.clear();
    // The twelve shown lines include the heading, so 11 of the 20 findings are listed and 9 are
    // counted.
    services.restoreFindings["15.0"].assign(20, "注册包 缺少文件 C:\\x.bpl");
    form.BtnRevertClick();
    ASSERT_EQ(view.messages.size(), 1u);
    const std::string& text = view.messages[0].text;
    // Newlines: 2 after the sentence, 11 after the heading and ten findings, 1 before the count
    // line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 11 + 1);
    EXPECT_NE(text.find("\n…另有9行（Bokarin.com /diff 列出全部）"), std::string::npos) << text;
}

// Without a backup there is nothing to restore: the preview says so, and so does the restore,
// which leaves that installation as it is.
TEST_F(RestorePreview, AnInstallationWithoutABackupIsNamedAndLeftAlone) {
    // Delphi XE has no backup, so restoreChanges gives it no entry; only the system folder has
    // one.
    services.versionsWithoutBackup = {"15.0"};
    services.restoreChanges = {{"System32", {}}};
    // Only Delphi XE is ticked.
    view.Tick(1);
    form.BtnRevertClick();

    ASSERT_EQ(view.previews.size(), 1u);
    // A missing backup is not the same as "nothing to change", so the preview is shown even though
    // no section lists a change.
    EXPECT_EQ(view.previews[0], "Delphi XE：没有备份，不能还原\n系统文件夹：还原不会更改任何内容");
    // The system folder is restored; nothing of Delphi XE's is read, imported or extracted.
    for (const std::string& entry : log) {
        // A restore entry that names "15.0" would mean Delphi XE was touched; entries for the
        // system folder are allowed.
        EXPECT_FALSE(IsRestoreWork(entry) && entry.find("15.0") != std::string::npos) << entry;
    }
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].text.find("Delphi XE：没有备份，不能还原"), std::string::npos);
    // The closing message repeats the missing backup, with an Error icon.
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
}

TEST_F(RestorePreview, OnlyTheSystemFolderChangingStillShowsThePreview) {
    // Delphi 7 has nothing to change; only the system folder gains a file.
    services.restoreChanges = {{"7", {}},
                               {"System32", {"文件 添加 x.bpl（3 字节，2024-05-01 10:00:00）"}}};
    view.Tick(0);
    form.BtnRevertClick();

    ASSERT_EQ(view.previews.size(), 1u);
    EXPECT_EQ(view.previews[0], "Delphi 7：还原不会更改任何内容\n"
                                "系统文件夹：\n"
                                "  文件 添加 x.bpl（3 字节，2024-05-01 10:00:00）");
    // Once confirmed, the restore runs for the system folder alone.
    EXPECT_TRUE(RestoreRan());
}

TEST_F(RestorePreview, AnUnreadableBackupIsShownAndNothingIsRestored) {
    services.unreadableBackups = {"15.0"};
    view.Tick(0);
    view.Tick(1);
    form.BtnRevertClick();

    EXPECT_TRUE(view.previews.empty());
    EXPECT_FALSE(RestoreRan());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, "无法比较备份与当前设置，未还原任何内容：\n"
                                     "Cannot read C:\\Tool\\Backup\\15.0\\KnownPackages.reg");
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(view.buttonsEnabled);
    EXPECT_EQ(log.back(), "buttons on");
}

TEST_F(RestorePreview, ARefusedVersionIsShownAndLeftToTheRestoreToReport) {
    // A version text of "..\x" cannot be used as a backup folder name.
    TDelphiItem odd = test::DelphiXE();
    odd.SetVersion("..\\x");
    services.restoreChanges = {{"System32", {}}};
    // A second window holding only this item, with every row ticked, so the fixture's own form
    // plays no part.
    const auto window = test::OpenAllTicked(view, services, {odd});
    window->BtnRevertClick();

    ASSERT_EQ(view.previews.size(), 1u);
    // The skipped version takes one line in place of a section, and the system folder section
    // still follows.
    EXPECT_EQ(view.previews[0], "Delphi XE的版本号“..\\x”不能用作文件夹名，已跳过该版本\n"
                                "系统文件夹：还原不会更改任何内容");
    // The restore reports the refusal again in its last message.
    EXPECT_NE(view.messages.back().text.find("不能用作文件夹名"), std::string::npos);
}

TEST_F(RestorePreview, TheUndoMenuAndTheBackupShowNone) {
    view.Tick(0);
    form.UndoLastRestore();
    form.BtnBackupClick();
    EXPECT_TRUE(view.previews.empty());
}

TEST_F(RestorePreview, EachPreviewIsLogged) {
    // Only Delphi 7 has a change.
    services.restoreChanges = {{"7", {"文件 添加 x.bpl（3 字节，2024-05-01 10:00:00）"}}};
    view.Tick(0);
    form.BtnRevertClick();

    std::vector<std::string> previewLines;
    for (const std::string& line : form.LogLines()) {
        // The " | preview | " field marks a preview line in the form's log.
        if (line.find("| preview |") != std::string::npos) {
            previewLines.push_back(line);
        }
    }
    // Delphi 7's line carries its backup folder and 1 change. The other line, with 0 changes, can
    // only be the system folder, since no other installation is ticked.
    ASSERT_EQ(previewLines.size(), 2u);
    EXPECT_NE(previewLines[0].find("| preview | Delphi 7 | C:\\Tool\\Backup\\7\\ | 完成，1 项更改"),
              std::string::npos)
        << previewLines[0];
    EXPECT_NE(previewLines[1].find("完成，0 项更改"), std::string::npos) << previewLines[1];
}

} // namespace
} // namespace bk
