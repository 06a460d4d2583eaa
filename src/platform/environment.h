// Environment variables and the expansion of %NAME% references in text.
#pragma once

#include <string>

namespace bk {

// The variable's value; empty text when it is not set. Names ignore letter case, as on Windows.
std::string GetEnvVariable(const std::string& name);
// Sets (or, with unset, removes) a variable of this process; false when the system refuses.
bool SetEnvVariable(const std::string& name, const std::string& value);
bool UnsetEnvVariable(const std::string& name);

// Replaces every %NAME% of a set variable by its value; a reference to an unset variable stays
// as written. False when the system reports a failure.
bool ExpandEnvironmentText(const std::string& text, std::string& expanded);

} // namespace bk
