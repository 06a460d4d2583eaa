// A scripted view for the window's logic, and the window's logic over it and the fake system:
// every call is logged in order with the system's.
#pragma once

#include "app/window/frm_main.h"
#include "app/window/main_view.h"
#include "fake_system.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace bk::test {

struct ShownMessage {
    std::string text;
    std::string title;
    MessageIcon icon;
    MessageButtons buttons;
};

class FakeView : public MainView {
public:
    explicit FakeView(Log& log) : log_(log) {}

    struct Entry {
        std::string text;
        bool ticked = false;
    };
    std::vector<Entry> entries;
    bool buttonsEnabled = true;
    std::string groupCaption = "original caption";
    std::vector<int> gauge;
    std::vector<ShownMessage> messages;
    std::vector<std::string> errorTexts;
    std::deque<MessageAnswer> answers; // for question boxes; Cancel (No) when none is left
    bool terminated = false;
    std::vector<std::string> previews; // the restore previews shown
    bool confirmRestore = true;        // the answer to every preview: 还原, or 取消 when false

    void Tick(int index) { entries.at(index).ticked = true; }
    // The texts of the messages shown, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const ShownMessage& message : messages) {
            texts.push_back(message.text);
        }
        return texts;
    }

    void AddVersionEntry(const std::string& text) override { entries.push_back({text, false}); }
    int VersionEntryCount() const override { return static_cast<int>(entries.size()); }
    std::string VersionEntryText(int index) const override { return entries.at(index).text; }
    bool IsVersionEntryTicked(int index) const override { return entries.at(index).ticked; }
    void SetCommandButtonsEnabled(bool enabled) override {
        buttonsEnabled = enabled;
        log_.push_back(enabled ? "buttons on" : "buttons off");
    }
    void SetGroupCaption(const std::string& caption) override { groupCaption = caption; }
    void SetGaugeProgress(int percent) override { gauge.push_back(percent); }
    MessageAnswer ShowMessage(const std::string& text, const std::string& title, MessageIcon icon,
                              MessageButtons buttons) override {
        messages.push_back({text, title, icon, buttons});
        log_.push_back("message " + text);
        if (buttons == MessageButtons::Ok) {
            return MessageAnswer::Ok;
        }
        if (answers.empty()) {
            return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
        }
        MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool ConfirmRestore(const std::string& preview) override {
        previews.push_back(preview);
        log_.push_back(confirmRestore ? "preview confirmed" : "preview cancelled");
        return confirmRestore;
    }
    void ShowErrorText(const std::string& systemText) override {
        errorTexts.push_back(systemText);
        log_.push_back("error " + systemText);
    }
    void Terminate() override {
        terminated = true;
        log_.push_back("terminate");
    }

private:
    Log& log_;
};

// The window's logic over the fake view and system, with the commands it drives and the backup
// folder's lock it takes.
class FakeForm : public FakeCommands, public FakeLock, public TfrmMain {
public:
    // With lockLog, taking and letting go of the lock are logged there.
    FakeForm(FakeView& view, FakeServices& services, Log* lockLog = nullptr)
        : FakeCommands(services), FakeLock(lockLog), TfrmMain(view, services, commands(), *this) {}
    FakeLock& lock() { return *this; }
};

// A window made afresh over these installations, every entry it lists ticked: for the tests
// whose installations differ from their fixture's.
inline std::unique_ptr<FakeForm> OpenAllTicked(FakeView& view, FakeServices& services,
                                               std::vector<TDelphiItem> installations) {
    services.installations = std::move(installations);
    auto window = std::make_unique<FakeForm>(view, services);
    view.entries.clear();
    window->FormCreate();
    for (int i = 0; i < view.VersionEntryCount(); ++i) {
        view.Tick(i);
    }
    return window;
}

} // namespace bk::test
