// The arguments the program was started with.
#pragma once

#include <string>
#include <vector>

namespace bk {

// The arguments after the program's own name, split as Windows programs split them, each in the
// system's ANSI code page (a character it cannot hold becomes '?'). POSIX: from
// /proc/self/cmdline, UTF-8.
std::vector<std::string> ProgramArguments();

} // namespace bk
