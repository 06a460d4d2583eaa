// Whether the user reads the system in Chinese: the program's language when nothing names one.
#pragma once

namespace bk {

// True when the user's interface language is a Chinese one (any region or script).
bool UserInterfaceIsChinese();

} // namespace bk
