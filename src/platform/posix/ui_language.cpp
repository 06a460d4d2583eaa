// The user's interface language as the locale variables name it.
#include "platform/ui_language.h"

#include <cstdlib>
#include <cstring>

namespace bk {

// The variable that decides the language of messages, as the C library reads them.
bool UserInterfaceIsChinese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return std::strncmp(value, "zh", 2) == 0;
        }
    }
    return false;
}

} // namespace bk
