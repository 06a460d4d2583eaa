// Starting a process with CreateProcess; the handle is kept only so that a caller may wait.
#include "platform/process.h"

#include "platform/win32/win32_support.h"

#include <vector>

namespace bk {

struct StartedProcess::Impl {
    win32::KernelHandle process;
};

StartedProcess::StartedProcess() = default;
StartedProcess::StartedProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StartedProcess::StartedProcess(StartedProcess&&) noexcept = default;
StartedProcess& StartedProcess::operator=(StartedProcess&&) noexcept = default;
StartedProcess::~StartedProcess() = default;

bool StartedProcess::WaitFor(uint32_t timeoutMs) {
    return impl_ != nullptr &&
           WaitForSingleObject(impl_->process.Get(), timeoutMs) == WAIT_OBJECT_0;
}

uint32_t StartedProcess::ExitCode() const {
    DWORD code = 0;
    if (impl_ == nullptr || !GetExitCodeProcess(impl_->process.Get(), &code)) {
        return 0;
    }
    return code;
}

StartedProcess StartProcess(const std::string& commandLine) {
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> command(commandLine.begin(), commandLine.end());
    command.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return {};
    }
    // Only the process is waited for; its first thread's handle is closed on return.
    const win32::KernelHandle thread(info.hThread);
    auto impl = std::make_unique<StartedProcess::Impl>();
    impl->process.Reset(info.hProcess);
    return StartedProcess(std::move(impl));
}

} // namespace bk
