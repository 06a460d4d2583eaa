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

int32_t ShowMessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    constexpr uint32_t kButtonMask = 0x0F;
    constexpr uint32_t kYesNoCancel = 0x0003;
    constexpr uint32_t kYesNo = 0x0004;
    const uint32_t buttons = flags & kButtonMask;
    if (buttons == kYesNoCancel || buttons == kYesNo) {
        return 7; // No
    }
    return 1; // OK
}

} // namespace bk
