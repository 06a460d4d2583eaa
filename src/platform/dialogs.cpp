// The answer of a message box that is not shown, shared by both backends.
#include "platform/dialogs.h"

#include <cstdio>

namespace bk {

int32_t SilentAnswer(const std::string& text, const std::string& caption, uint32_t flags) {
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
