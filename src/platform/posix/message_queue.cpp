// POSIX message queue: no windows to dispatch to, only the quit message of the calling thread.
#include "platform/message_queue.h"

#include <optional>

namespace bk {

namespace {
thread_local std::optional<int> pendingQuit;
}

PendingMessage DispatchNextMessage(int& quitCode) {
    if (!pendingQuit) {
        return PendingMessage::None;
    }
    quitCode = *pendingQuit;
    pendingQuit.reset();
    return PendingMessage::Quit;
}

void PostQuit(int exitCode) {
    pendingQuit = exitCode;
}

} // namespace bk
