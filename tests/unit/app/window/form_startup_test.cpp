// Start-up of the main window: the IDE check with Retry/Cancel, the debugger, the version list.
#include "fake_view.h"

#include <gtest/gtest.h>

#include <ostream>

namespace bk {
namespace {

using test::FakeServices;
using test::FakeView;

// One start-up scenario: ideWindowChecksOpen is how many times the fake system reports the IDE
// window open, answers are handed in order to the Retry/Cancel boxes, and the two expectations say
// how many boxes appear and whether the program ends instead of listing.
struct StartupCase {
    const char* name;
    bool debugger;
    int ideWindowChecksOpen;
    std::vector<MessageAnswer> answers;
    size_t expectedQuestions;
    bool expectTerminated;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const StartupCase& c) {
    return out << c.name;
}

class FormStartup : public ::testing::TestWithParam<StartupCase> {};

// Every box must be the same Retry/Cancel question, only the IDE's window class may be looked up,
// and detection and listing must happen exactly when the program is not terminated.
TEST_P(FormStartup, AsksWhileTheIdeIsOpenAndListsOnlyWhenLetThrough) {
    const StartupCase& c = GetParam();
    test::Log log;
    FakeView view(log);
    FakeServices services(log);
    services.installations = {test::Delphi7()};
    services.debugger = c.debugger;
    services.ideWindowChecksOpen = c.ideWindowChecksOpen;
    // Once the queued answers run out, the fake view answers a Retry/Cancel box with Cancel.
    view.answers.assign(c.answers.begin(), c.answers.end());

    test::FakeForm form(view, services);
    form.FormCreate();

    ASSERT_EQ(view.messages.size(), c.expectedQuestions);
    for (const test::ShownMessage& m : view.messages) {
        EXPECT_EQ(m.text, "请关闭Delphi程序后再操作！");
        EXPECT_EQ(m.title, "询问");
        EXPECT_EQ(m.icon, MessageIcon::Question);
        EXPECT_EQ(m.buttons, MessageButtons::RetryCancel);
    }
    for (const std::string& asked : services.windowClassesAsked) {
        EXPECT_EQ(asked, "TAppBuilder");
    }
    EXPECT_EQ(view.terminated, c.expectTerminated);
    EXPECT_EQ(form.ListCreated(), !c.expectTerminated);
    EXPECT_EQ(services.detectCalled, !c.expectTerminated);
    EXPECT_EQ(view.entries.size(), c.expectTerminated ? 0u : 1u);
}

// For example, RetryThenCancel has five open checks but only two answers: Retry, then Cancel, so
// two boxes appear and the program ends; DebuggerSkipsTheCheck asks nothing despite five open
// checks.
const StartupCase kStartupCases[] = {
    {"NoIdeWindow", false, 0, {}, 0, false},
    {"RetryUntilTheIdeCloses",
     false,
     3,
     {MessageAnswer::Retry, MessageAnswer::Retry, MessageAnswer::Retry},
     3,
     false},
    {"CancelEndsTheProgram", false, 5, {MessageAnswer::Cancel}, 1, true},
    {"RetryThenCancel", false, 5, {MessageAnswer::Retry, MessageAnswer::Cancel}, 2, true},
    {"DebuggerSkipsTheCheck", true, 5, {}, 0, false},
};

// Names each instance after its case, so a failure reports the scenario.
INSTANTIATE_TEST_SUITE_P(Cases, FormStartup, ::testing::ValuesIn(kStartupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormStartup, ListsTheDetectedVersionsUntickedInOrder) {
    test::Log log;
    FakeView view(log);
    FakeServices services(log);
    services.installations = {test::Delphi7(), test::DelphiXE()};
    test::FakeForm form(view, services);
    form.FormCreate();

    ASSERT_EQ(view.entries.size(), 2u);
    EXPECT_EQ(view.entries[0].text, "Delphi 7");
    EXPECT_EQ(view.entries[1].text, "Delphi XE");
    EXPECT_FALSE(view.entries[0].ticked || view.entries[1].ticked);
    EXPECT_TRUE(view.buttonsEnabled);
    // A found version leaves the group caption as the view started with it.
    EXPECT_EQ(view.groupCaption, "original caption");
}

TEST(FormStartup, NothingDetectedDisablesTheButtonsAndSaysSo) {
    test::Log log;
    FakeView view(log);
    FakeServices services(log);
    test::FakeForm form(view, services);
    form.FormCreate();

    EXPECT_TRUE(view.entries.empty());
    // With no installations the buttons go off and the caption explains why, without any message
    // box.
    EXPECT_FALSE(view.buttonsEnabled);
    EXPECT_EQ(view.groupCaption, "未检测到本机安装Delphi");
    EXPECT_TRUE(view.messages.empty());
}

TEST(FormStartup, DestroyWithoutAListDoesNothing) {
    test::Log log;
    FakeView view(log);
    FakeServices services(log);
    // No answers are queued, so the single open check gets Cancel and start-up ends before the
    // list exists; destroying twice must then do nothing.
    services.ideWindowChecksOpen = 1;
    test::FakeForm form(view, services);
    form.FormCreate(); // cancelled
    form.FormDestroy();
    form.FormDestroy();
    EXPECT_FALSE(form.ListCreated());
}

TEST(FormLookup, TickedAndFoundByName) {
    test::Log log;
    FakeView view(log);
    FakeServices services(log);
    services.installations = {test::Delphi7(), test::DelphiXE()};
    test::FakeForm form(view, services);
    EXPECT_EQ(form.FindDelphiItem("Delphi 7"), nullptr); // no list before FormCreate
    form.FormCreate();

    EXPECT_FALSE(form.HasCheckedVersion());
    view.Tick(1);
    EXPECT_TRUE(form.HasCheckedVersion());

    // The name lookup ignores letter case but not a trailing space.
    const TDelphiItem* xe = form.FindDelphiItem("delphi xe");
    ASSERT_NE(xe, nullptr);
    EXPECT_EQ(xe->Version(), "15.0");
    EXPECT_EQ(form.FindDelphiItem("Delphi XE "), nullptr);
    EXPECT_EQ(form.FindDelphiItem("Delphi 2010"), nullptr);
}

} // namespace
} // namespace bk
