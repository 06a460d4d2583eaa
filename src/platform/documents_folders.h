// The documents folders the system keeps for all users and for the current user.
#pragma once

#include <string>

namespace bk {

// Without a trailing backslash; empty text when the system names none.
// Windows: the shell's folders (CSIDL_COMMON_DOCUMENTS, "C:\Users\Public\Documents" from Vista
// on, "...\All Users\Documents" on XP; CSIDL_PERSONAL, the user's "Documents").
// POSIX, which has no such folders: "%PUBLIC%\Documents" and "%USERPROFILE%\Documents", built
// from the variables Windows sets for the same folders, so a test can place them by setting
// the variables; empty while the variable is unset.
std::string CommonDocumentsFolder();
std::string PersonalDocumentsFolder();

// The current user's profile folder ("C:\Users\Name"), without a trailing backslash; empty
// text when the system names none. Windows: CSIDL_PROFILE. POSIX: "%USERPROFILE%".
std::string UserProfileFolder();

} // namespace bk
