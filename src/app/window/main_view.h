// What the main window's logic needs of the window itself, so it runs and is tested without one.
#pragma once

#include "app/commands/command_report.h"

#include <string>

namespace bk {

enum class MessageButtons { Ok, RetryCancel, YesNo };
// Closing a Retry/Cancel box counts as Cancel; closing an OK box as OK; a Yes/No box cannot be
// closed without an answer.
enum class MessageAnswer { Ok, Retry, Cancel, Yes, No };

class MainView {
public:
    virtual ~MainView() = default;

    // The tick list of detected versions. Entry texts are system (ANSI) text.
    virtual void AddVersionEntry(const std::string& text) = 0;
    virtual int VersionEntryCount() const = 0;
    virtual std::string VersionEntryText(int index) const = 0;
    virtual bool IsVersionEntryTicked(int index) const = 0;

    // Enables or disables the backup and the restore button together.
    virtual void SetCommandButtonsEnabled(bool enabled) = 0;
    // UTF-8 text.
    virtual void SetGroupCaption(const std::string& caption) = 0;
    // The gauge clamps into 0..100 itself.
    virtual void SetGaugeProgress(int percent) = 0;

    // A modal message box; text and title are UTF-8.
    virtual MessageAnswer ShowMessage(const std::string& text, const std::string& title,
                                      MessageIcon icon, MessageButtons buttons) = 0;
    // The preview of a restore (UTF-8, one change a line) in a modal dialog with 还原 and 取消;
    // true when the user chose 还原. Closing the dialog counts as 取消.
    virtual bool ConfirmRestore(const std::string& preview) = 0;
    // The box of the default error handler: an error's own text (system ANSI text), OK only.
    virtual void ShowErrorText(const std::string& systemText) = 0;

    // Asks the application to end; it ends when its message loop next runs.
    virtual void Terminate() = 0;
};

} // namespace bk
