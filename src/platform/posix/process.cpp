// "Starting" the registry editor on POSIX: its silent import done in this process. No program
// that comes with Windows is here to start by path.
#include "platform/process.h"

#include "platform/reg_import.h"
#include "platform/text.h"

#include <vector>

namespace bk {

namespace {

// Splits a command line as Windows programs do: blanks separate arguments, double quotes group
// them, 2n backslashes before a quote give n and the quote acts, 2n+1 give n and a literal
// quote, other backslashes are literal.
std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> arguments;
    size_t i = 0;
    const size_t n = commandLine.size();
    for (;;) {
        while (i < n && (commandLine[i] == ' ' || commandLine[i] == '\t')) {
            ++i;
        }
        if (i == n) {
            return arguments;
        }
        std::string argument;
        bool quoted = false;
        while (i < n && (quoted || (commandLine[i] != ' ' && commandLine[i] != '\t'))) {
            size_t backslashes = 0;
            while (i < n && commandLine[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < n && commandLine[i] == '"') {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                argument.append(backslashes, '\\');
                if (i < n && (quoted || (commandLine[i] != ' ' && commandLine[i] != '\t'))) {
                    argument += commandLine[i++];
                }
            }
        }
        arguments.push_back(argument);
    }
}

bool IsRegistryEditor(const std::string& program) {
    const size_t slash = program.find_last_of("\\/");
    const std::string name = program.substr(slash == std::string::npos ? 0 : slash + 1);
    return SameTextAscii(name, "regedit") || SameTextAscii(name, "regedit.exe");
}

} // namespace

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

// The command-line form of the import stays only while callers still start "Regedit.exe /s";
// ImportRegFile is the call for new code.
StartedProcess StartProcess(const std::string& commandLine) {
    const std::vector<std::string> arguments = SplitCommandLine(commandLine);
    if (arguments.empty() || !IsRegistryEditor(arguments[0])) {
        return {};
    }
    auto impl = std::make_unique<StartedProcess::Impl>();
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i].empty() || arguments[i][0] == '/' || arguments[i][0] == '-') {
            continue; // switches: /s (silent) is the only one, and silence is all there is here
        }
        if (ImportRegFile(arguments[i], kWaitForever).status != RunStatus::Done) {
            impl->exitCode = 1;
        }
    }
    return StartedProcess(std::move(impl));
}

} // namespace bk
