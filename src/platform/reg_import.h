// Importing a registry file (REGEDIT4 text or the UTF-16 form) into the registry, as the registry
// editor's silent import does.
#pragma once

#include "platform/process.h"

#include <cstdint>
#include <string>

namespace bk {

// Imports the registry file at path and waits at most timeoutMs (never unbounded, see
// WaitForExit). NotStarted, with nothing started, when the path holds a double quote (it would
// end the quoting early and hand the rest to the editor as switches) or names no file.
//
// Windows: the registry editor of the Windows folder, by full path, with /s. On TimedOut it is
// left running and may still import the file later; result.process lets a caller wait longer.
// Its exit code says little: it is 0 after many failures (Wine's always is), and a policy can
// stop it from importing anything, so a caller that needs the import checks the registry
// afterwards (registry/reg_file_check.h).
// POSIX: the file imported into the in-memory registry before the call returns: Done, or Failed
// with exit code 1 when it cannot be read or is neither form.
RunResult ImportRegFile(const std::string& path, uint32_t timeoutMs);

} // namespace bk
