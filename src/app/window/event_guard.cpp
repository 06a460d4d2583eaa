// The default error handler for window events.
#include "app/window/event_guard.h"

#include <exception>

namespace bk {

void RunGuarded(MainView& view, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        view.ShowErrorText(error.what());
    } catch (...) {
        view.ShowErrorText("Unknown error");
    }
}

} // namespace bk
