// Dialogs on POSIX: no window system, so prompts are cancelled and messages go to stderr.
#include "platform/dialogs.h"

#include <cstdio>

namespace bk {

bool PromptForOpenFile(const std::string&, const std::string&, const std::string&, std::string&) {
    return false;
}

bool PromptForFolder(const std::string&, std::string&) {
    return false;
}

void SilenceMessageBoxes() {}

int32_t ShowMessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
    return SilentAnswer(text, caption, flags);
}

} // namespace bk
