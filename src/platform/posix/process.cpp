// Processes on POSIX: no program that comes with Windows is here to start; the registry
// editor's silent import has its own call, done in this process (reg_import.h).
#include "platform/process.h"

#include <vector>

namespace bk {

struct StartedProcess::Impl {
    uint32_t exitCode = 0;
};

StartedProcess::StartedProcess() = default;
StartedProcess::StartedProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StartedProcess::StartedProcess(StartedProcess&&) noexcept = default;
StartedProcess& StartedProcess::operator=(StartedProcess&&) noexcept = default;
StartedProcess::~StartedProcess() = default;

// The import has already run to its end when StartProcess returns.
bool StartedProcess::WaitFor(uint32_t) {
    return impl_ != nullptr;
}

uint32_t StartedProcess::ExitCode() const {
    return impl_ ? impl_->exitCode : 0;
}

std::string SystemProgramPath(const std::string&) {
    return {};
}

StartedProcess StartSystemProgram(const std::string&, const std::vector<std::string>&) {
    return {};
}

// No program is started on POSIX: what the commands start on Windows (the registry editor, the
// file browser, the text editor) has its own call here (ImportRegFile imports in process).
StartedProcess StartProcess(const std::string&) {
    return {};
}

} // namespace bk
