// The platform's modal file, folder and message dialogs, owned by no window.
#pragma once

#include <cstdint>
#include <string>

namespace bk {

// The file-open dialog. filter is "Description|pattern|Description|pattern"; the dialog starts
// in initialFolder. False when the user cancels (always on POSIX, which has no dialogs).
bool PromptForOpenFile(const std::string& title, const std::string& filter,
                       const std::string& initialFolder, std::string& chosen);

// The folder selection dialog, which lets the user type a new folder. False when cancelled
// (always on POSIX).
bool PromptForFolder(const std::string& initialFolder, std::string& chosen);

// A message box with the platform's style flags; returns the button pressed. POSIX has no
// boxes: the text goes to standard error and the answer is OK, or No for a yes/no question,
// so nothing is ever replaced without a yes.
int32_t ShowMessageBox(const std::string& text, const std::string& caption, uint32_t flags);

// What a box that is not shown answers: the text goes to standard error; OK, or No for a yes/no
// question, so nothing is ever replaced without a yes.
int32_t SilentAnswer(const std::string& text, const std::string& caption, uint32_t flags);

// From now on ShowMessageBox shows nothing on any platform: the text goes to standard error and
// the answer is the POSIX one. For a program run from the command line, which shows no boxes.
void SilenceMessageBoxes();

} // namespace bk
