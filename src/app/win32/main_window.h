// The main window: builds the controls of the layout table and shows them to the form logic.
#pragma once

#include "app/frm_main.h"
#include "app/main_view.h"
#include "platform/win32/ui/button.h"
#include "platform/win32/ui/check_list_box.h"
#include "platform/win32/ui/gauge.h"
#include "platform/win32/ui/label.h"

#include <memory>

namespace bk::ui {

// Control identifiers, stable so that tests and tools can find each control.
enum ControlId : int {
    kIdLbJindu = 101,
    kIdGauge = 102,
    kIdLbHint = 103,
    kIdLabel1 = 104,
    kIdGroupBox = 105,
    kIdListVersion = 106,
    kIdBtnBackup = 107,
    kIdBtnRevert = 108,
};

class MainWindow : public MainView {
public:
    explicit MainWindow(ShellServices& services);
    ~MainWindow() override;

    // Creates the window and runs the start-up check; false when the program is to end.
    bool Create(int showCommand);

    // MainView
    void AddVersionEntry(const std::string& text) override;
    int VersionEntryCount() const override;
    std::string VersionEntryText(int index) const override;
    bool IsVersionEntryTicked(int index) const override;
    void SetCommandButtonsEnabled(bool enabled) override;
    void SetGroupCaption(const std::string& caption) override;
    void SetGaugeProgress(int percent) override;
    MessageAnswer ShowMessage(const std::string& text, const std::string& title, MessageIcon icon,
                              MessageButtons buttons) override;
    void ShowErrorText(const std::string& systemText) override;
    void Terminate() override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    int Scale(int pixels) const;
    RECT ScaleBounds(int left, int top, int width, int height) const;
    HFONT MakeFont(const wchar_t* face, int height96, BYTE charset);
    // A box owned by the window once it is shown; before that, by nobody.
    HWND MessageOwner() const;
    // Runs a command; a close asked for meanwhile waits until it has finished.
    void RunCommand(void (TfrmMain::*command)());

    ShellServices& services_;
    TfrmMain form_;
    HWND hwnd_ = nullptr;
    int dpi_ = 96;
    bool terminating_ = false;
    // The archive engine lets window messages run while a command works, a close among them;
    // the window (and the list the command walks) must outlive the command.
    bool commandRunning_ = false;
    bool closePending_ = false;

    HFONT defaultFont_ = nullptr;
    HFONT hintFont_ = nullptr;
    HFONT listFont_ = nullptr;
    HICON backupGlyph_ = nullptr;
    HICON restoreGlyph_ = nullptr;
    HICON appIcon_ = nullptr;
    HICON appIconSmall_ = nullptr;

    Label lbJindu_;
    Gauge gauge_;
    Label lbHint_;
    Label label1_;
    GroupBox groupBox_;
    CheckListBox listVersion_;
    Button btnBackup_;
    Button btnRevert_;
};

} // namespace bk::ui
