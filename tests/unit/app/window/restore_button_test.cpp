// The restore button: the preview it shows first, the boxes when there is nothing to change or the
// preview fails, and that nothing is restored unless the preview is confirmed.
#include "fake_view.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bk {
namespace {

using test::Log;

// The log entries of a restore's work: none may come before the preview is confirmed.
bool IsRestoreWork(const std::string& entry) {
    // Matches by prefix only, so an entry such as "Import 7" counts while "message Import" does
    // not. Any entry outside the five names, such as "buttons off" or a message, is not restore
    // work.
    for (const char* call : {"ReadRootPath", "ReplaceRootPath", "Import", "extract", "SaveUndo"}) {
        // rfind starting at position 0 can only find call at the very start, so it returns 0
        // exactly when the entry begins with call: "extract x" matches, "re-extract" does not.
        if (entry.rfind(call, 0) == 0) {
            return true;
        }
    }
    return false;
}

class RestoreButton : public testing::Test {
protected:
    // Members are built in declaration order (log, view, services, form), not in the order of this
    // list. So log exists before view and services are given it, and form comes after both; moving
    // the log field below them would hand them an unbuilt log.
    RestoreButton() : view(log), services(log), form(view, services) {
        // Index 0 is Delphi 7, whose changes are keyed "7", and index 1 is Delphi XE, keyed
        // "15.0"; Tick(0) and Tick(1) below rely on this order.
        services.installations = {test::Delphi7(), test::DelphiXE()};
        // With the system folder's backup present, the restore has a third section, keyed
        // "System32", besides the two installations.
        services.existingFiles = {"C:\\Tool\\Backup\\System32Bpl.dat"};
        // Comes last so the form starts with the installations and existing files already set.
        form.FormCreate();
    }
    bool RestoreRan() const { return std::any_of(log.begin(), log.end(), IsRestoreWork); }

    Log log;
    test::FakeView view;
    test::FakeServices services;
    test::FakeForm form;
};

TEST_F(RestoreButton, NothingTickedOnlyAsksForAVersion) {
    // Nothing is ticked, so the log holds only the request for a version: the buttons are never
    // turned off.
    form.BtnRevertClick();
    EXPECT_EQ(log, (Log{"message 请选择一个Delphi版本！"}));
}

TEST_F(RestoreButton, ThePreviewIsShownBeforeAnythingChangesAndTheRestoreFollowsItsConfirmation) {
    // Delphi XE's empty list still gets its own preview line, saying the restore changes nothing
    // there.
    services.restoreChanges["7"] = {
        "注册包 删除 C:\\D7\\Projects\\Bpl\\Extra.bpl",
        "文件 添加 VirtualTreesD7D.bpl（20000 字节，2024-05-01 10:00:00）"};
    services.restoreChanges["15.0"] = {};
    services.restoreChanges["System32"] = {"文件 替换 rtl70.bpl（内容（CRC）不同）"};
    view.Tick(0);
    view.Tick(1);
    form.BtnRevertClick();

    // The preview's lines, one a line.
    ASSERT_EQ(view.previews.size(), 1u);
    // Each section starts with a heading; its changes follow, indented by two spaces. An empty
    // section keeps its verdict on the heading line, and there is no newline after the last line.
    EXPECT_EQ(view.previews[0],
              "Delphi 7：\n"
              "  注册包 删除 C:\\D7\\Projects\\Bpl\\Extra.bpl\n"
              "  文件 添加 VirtualTreesD7D.bpl（20000 字节，2024-05-01 10:00:00）\n"
              "Delphi XE：还原不会更改任何内容\n"
              "系统文件夹：\n"
              "  文件 替换 rtl70.bpl（内容（CRC）不同）");
    // Buttons off, the preview, then the restore's work, then its closing message.
    ASSERT_GE(log.size(), 3u);
    // This order proves the rule: nothing of the restore is logged before "preview confirmed".
    EXPECT_EQ(log[0], "buttons off");
    EXPECT_EQ(log[1], "preview confirmed");
    EXPECT_TRUE(IsRestoreWork(log[2])) << log[2];
    // Three jobs, one for each preview section, including Delphi XE's empty one.
    EXPECT_EQ(services.jobs.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
              (Log{"message 执行任务完成！", "buttons on"}));
}

TEST_F(RestoreButton, CancelRestoresNothingAndEndsWithoutTheClosingMessage) {
    // The preview is answered with cancel, which the log records as "preview cancelled".
    view.confirmRestore = false;
    view.Tick(0);
    form.BtnRevertClick();

    // Exactly three entries: no restore work and no closing message, yet the buttons are still
    // turned back on.
    EXPECT_EQ(log, (Log{"buttons off", "preview cancelled", "buttons on"}));
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(services.jobs.empty());
    EXPECT_TRUE(view.buttonsEnabled);
}

TEST_F(RestoreButton, NothingToChangeIsSaidInAPlainMessageAndNothingIsRestored) {
    // With every section empty, no preview is shown; a single message takes its place.
    services.restoreChanges = {{"7", {}}, {"15.0", {}}, {"System32", {}}};
    view.Tick(0);
    view.Tick(1);
    form.BtnRevertClick();

    EXPECT_EQ(log, (Log{"buttons off", "message 还原不会更改任何内容。", "buttons on"}));
    ASSERT_EQ(view.messages.size(), 1u);
    // Information with only an OK button, unlike the Warning used when findings are listed.
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(view.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(view.previews.empty());
    EXPECT_FALSE(RestoreRan());
}

// Registered packages without their file, GetIt packages not installed: a restore would change
// nothing about them, but the box that says so names them.
TEST_F(RestoreButton, NothingToChangeStillNamesWhatIsMissing) {
    // Findings are not changes: the restore still changes nothing, but they turn the message into
    // a warning.
    services.restoreChanges = {{"7", {}}, {"15.0", {}}, {"System32", {}}};
    services.restoreFindings["15.0"] = {"注册包 缺少文件 C:\\Vendor\\dclVendor.bpl",
                                        "GetIt 安装命令：GetItCmd -i=Skia4Delphi-6.1"};
    view.Tick(0);
    view.Tick(1);
    form.BtnRevertClick();

    ASSERT_EQ(view.messages.size(), 1u);
    // Only Delphi XE has findings, so only it gets a heading; Delphi 7 is left out of the message.
    EXPECT_EQ(view.messages[0].text, "还原不会更改任何内容。\n\n"
                                     "Delphi XE：\n"
                                     "  注册包 缺少文件 C:\\Vendor\\dclVendor.bpl\n"
                                     "  GetIt 安装命令：GetItCmd -i=Skia4Delphi-6.1");
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(view.previews.empty());
    EXPECT_FALSE(RestoreRan());

    // Many: the first twelve lines, the rest counted.
    view.messages.clear();
    // Twenty findings. The twelve lines shown include the heading, so 11 findings appear and 20 -
    // 11 = 9 are counted in the closing note.
    services.restoreFindings["15.0"].assign(20, "注册包 缺少文件 C:\\x.bpl");
    form.BtnRevertClick();
    ASSERT_EQ(view.messages.size(), 1u);
    const std::string& text = view.messages[0].text;
    // 2 newlines after the opening sentence, 11 ending the heading and the first ten findings, and
    // 1 before the note: 14.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 11 + 1);
    EXPECT_NE(text.find("\n…另有9行（Bokarin.com /diff 列出全部）"), std::string::npos) << text;
}

TEST_F(RestoreButton, AnUnreadableBackupIsShownAndNothingIsRestored) {
    // Delphi 7's backup can still be read, yet one unreadable backup stops the whole restore
    // before any preview.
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
    // Even on failure, turning the buttons back on is the last thing logged.
    EXPECT_TRUE(view.buttonsEnabled);
    EXPECT_EQ(log.back(), "buttons on");
}

TEST_F(RestoreButton, TheUndoMenuAndTheBackupShowNoPreview) {
    view.Tick(0);
    // Both actions run with a version ticked, so a missing preview here is not caused by the
    // request for a version.
    form.UndoLastRestore();
    form.BtnBackupClick();
    EXPECT_TRUE(view.previews.empty());
}

} // namespace
} // namespace bk
