// Win32 message queue: PeekMessage with removal, then translate and dispatch.
#include "platform/message_queue.h"

#include "platform/win32/windows_api.h"

namespace bk {

PendingMessage DispatchNextMessage(int& quitCode) {
    MSG message{};
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        return PendingMessage::None;
    }
    if (message.message == WM_QUIT) {
        quitCode = static_cast<int>(message.wParam);
        return PendingMessage::Quit;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return PendingMessage::Dispatched;
}

void PostQuit(int exitCode) {
    PostQuitMessage(exitCode);
}

} // namespace bk
