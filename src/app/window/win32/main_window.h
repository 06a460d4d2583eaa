// The main window: builds the controls of the layout table and shows them to the form logic.
#pragma once

#include "app/commands/commands.h"
#include "app/window/frm_main.h"
#include "app/window/main_view.h"
#include "platform/win32/ui/button.h"
#include "platform/win32/ui/check_list_box.h"
#include "platform/win32/ui/gauge.h"
#include "platform/win32/ui/label.h"
#include "platform/win32/win32_support.h"

#include <memory>

namespace bk::ui {

// Control identifiers, stable so that tests and tools can find each control.
enum ControlId : int {
    kIdProgressLabel = 101,
    kIdGauge = 102,
    kIdLbHint = 103,
    kIdPublisherLabel = 104,
    kIdGroupBox = 105,
    kIdListVersion = 106,
    kIdBtnBackup = 107,
    kIdBtnRevert = 108,
};

// The items the window adds to its system menu (multiples of 16 below 0xF000, as the system menu
// keeps the low four bits of a command for itself).
enum SystemMenuId : int {
    kIdMenuUndo = 0x0100,
    kIdMenuBackupFolder = 0x0110,
    kIdMenuLog = 0x0120,
};

class MainWindow : public MainView {
public:
    MainWindow(Machine& machine, Commands& commands, BackupLock& lock);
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
    bool ConfirmRestore(const std::string& preview) override;
    void ShowErrorText(const std::string& systemText) override;
    void Terminate() override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    int Scale(int pixels) const;
    RECT ScaleBounds(int left, int top, int width, int height) const;
    win32::GdiObject<HFONT> MakeFont(const wchar_t* face, int height96, BYTE charset);
    // A box owned by the window once it is shown; before that, by nobody.
    HWND MessageOwner() const;
    // Runs a command; a close asked for meanwhile waits until it has finished.
    void RunCommand(void (TfrmMain::*command)());
    // The system menu's own items (the client area stays as designed).
    void AddSystemMenuItems();
    bool HandleSystemMenu(WPARAM command);

    Commands& commands_;
    TfrmMain form_;
    HWND hwnd_ = nullptr;
    int dpi_ = 96;
    bool terminating_ = false;
    // The archive engine lets window messages run while a command works, a close among them;
    // the window (and the list the command walks) must outlive the command.
    bool commandRunning_ = false;
    bool closePending_ = false;

    // Declared before the controls, so they outlive the windows that draw with them.
    win32::GdiObject<HFONT> defaultFont_;
    win32::GdiObject<HFONT> hintFont_;
    win32::GdiObject<HFONT> listFont_;
    win32::Icon backupGlyph_;
    win32::Icon restoreGlyph_;
    win32::Icon appIcon_;
    win32::Icon appIconSmall_;

    Label progressLabel_;
    Gauge gauge_;
    Label lbHint_;
    Label publisherLabel_;
    GroupBox groupBox_;
    CheckListBox listVersion_;
    Button btnBackup_;
    Button btnRevert_;
};

} // namespace bk::ui
