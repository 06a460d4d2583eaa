// The user's interface language as Windows chooses it for its own texts.
#include "platform/ui_language.h"

#include "platform/win32/windows_api.h"

namespace bk {

// Wine (8) answers from the Unix locale of the process (LC_ALL, else LC_MESSAGES, else LANG),
// not from the prefix's registry: LC_ALL=zh_CN.UTF-8 gives 0x0804, C.UTF-8 0x0409.
bool UserInterfaceIsChinese() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
}

} // namespace bk
