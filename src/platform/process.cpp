// Waiting for a started process with a limit, and the command lines of programs started by path:
// the portable half.
#include "platform/process.h"

#include <algorithm>

namespace bk {

RunResult WaitForExit(StartedProcess process, uint32_t timeoutMs) {
    RunResult result;
    if (!process.Started()) {
        return result;
    }
    if (!process.WaitFor(std::min(timeoutMs, kWaitForever - 1))) {
        result.status = RunStatus::TimedOut;
        result.process = std::move(process);
        return result;
    }
    result.exitCode = process.ExitCode();
    result.status = result.exitCode == 0 ? RunStatus::Done : RunStatus::Failed;
    return result;
}

namespace {

// Quoted as the C runtime's and CommandLineToArgvW's parsers split it again: backslashes are
// literal except in a run before a quote, where they are doubled.
std::string Quoted(const std::string& text) {
    std::string result = "\"";
    size_t backslashes = 0;
    for (char c : text) {
        backslashes = c == '\\' ? backslashes + 1 : 0;
        result += c;
    }
    result.append(backslashes, '\\');
    return result + '"';
}

} // namespace

std::string WindowsCommandLine(const std::string& program,
                               const std::vector<std::string>& arguments) {
    if (program.find('"') != std::string::npos) {
        return {};
    }
    std::string line = Quoted(program);
    for (const std::string& argument : arguments) {
        if (argument.find('"') != std::string::npos) {
            return {};
        }
        line += ' ';
        line += !argument.empty() && argument[0] == '/' ? argument : Quoted(argument);
    }
    return line;
}

} // namespace bk
