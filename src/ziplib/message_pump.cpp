// The engine's message pump.
#include "ziplib/message_pump.h"

#include "platform/message_queue.h"

namespace bk {

bool DrainMessageQueue() {
    // Each pass dispatches one message. Only an empty queue or a quit message ends the loop.
    for (;;) {
        int quitCode = 0;
        switch (DispatchNextMessage(quitCode)) {
        case PendingMessage::None:
            return false;
        case PendingMessage::Quit:
            PostQuit(quitCode);
            return true;
        case PendingMessage::Dispatched:
            break;
        }
    }
}

} // namespace bk
