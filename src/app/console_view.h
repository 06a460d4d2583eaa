// The main window's logic without a window: the command line's view of it.
#pragma once

#include "app/main_view.h"

#include <functional>
#include <string>
#include <vector>

namespace bk {

// Entries are the detected installations; the command line ticks the ones it names. Message
// boxes become printed lines (answered OK, or Cancel for the question whether to retry), the
// error boxes counted as failures. The buttons, the caption and the gauge have nothing to show.
class ConsoleView : public MainView {
public:
    // Receives each printed line as UTF-8.
    using Printer = std::function<void(const std::string& line)>;
    explicit ConsoleView(Printer print) : print_(std::move(print)) {}

    // Ticks the entry whose text equals name, ignoring the case of A to Z; false when none does.
    bool Tick(const std::string& name);
    void TickAll();

    int Errors() const { return errors_; }
    bool Terminated() const { return terminated_; }

    void AddVersionEntry(const std::string& text) override;
    int VersionEntryCount() const override;
    std::string VersionEntryText(int index) const override;
    bool IsVersionEntryTicked(int index) const override;
    void SetCommandButtonsEnabled(bool) override {}
    void SetGroupCaption(const std::string&) override {}
    void SetGaugeProgress(int) override {}
    MessageAnswer ShowMessage(const std::string& text, const std::string& title, MessageIcon icon,
                              MessageButtons buttons) override;
    void ShowErrorText(const std::string& systemText) override;
    void Terminate() override { terminated_ = true; }

private:
    struct Entry {
        std::string text;
        bool ticked = false;
    };
    Printer print_;
    std::vector<Entry> entries_;
    int errors_ = 0;
    bool terminated_ = false;
};

} // namespace bk
