// The real system behind the main window's logic: registry, backup store, files, jobs.
#pragma once

#include "app/shell_services.h"

#include <memory>

namespace bk {

// waitForPrograms: the command line waits for each registry import and checks its exit code; the
// window starts it and goes on.
std::unique_ptr<ShellServices> MakeSystemServices(bool waitForPrograms = false);

} // namespace bk
