// The default error handler: an error that escapes a window event is shown and the window lives on.
#pragma once

#include "app/window/main_view.h"

#include <functional>

namespace bk {

// Runs one event handler; an error leaving it is shown with its own text in a message box.
void RunGuarded(MainView& view, const std::function<void()>& handler);

} // namespace bk
