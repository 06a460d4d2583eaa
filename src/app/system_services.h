// The real system behind the main window's logic: registry, backup store, files, jobs.
#pragma once

#include "app/shell_services.h"

#include <memory>

namespace bk {

std::unique_ptr<ShellServices> MakeSystemServices();

} // namespace bk
