// Where the running program's executable lives.
#pragma once

#include <string>

namespace bk {

// The executable's full path, in the system's form (backslashes).
std::string ExecutableFileName();

} // namespace bk
