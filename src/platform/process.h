// Starting another program as its own process, and waiting for it with a limit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bk {

constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

// A started process. Dropping it neither waits for the process nor ends it.
class StartedProcess {
public:
    struct Impl;
    StartedProcess();
    explicit StartedProcess(std::unique_ptr<Impl> impl);
    StartedProcess(StartedProcess&&) noexcept;
    StartedProcess& operator=(StartedProcess&&) noexcept;
    ~StartedProcess();

    bool Started() const { return impl_ != nullptr; }
    // Waits until the process has ended or timeoutMs has passed; true when it has ended.
    // WaitForExit below is the bounded wait with the outcome told apart.
    bool WaitFor(uint32_t timeoutMs = kWaitForever);
    // The exit code once WaitFor has returned true.
    uint32_t ExitCode() const;

private:
    std::unique_ptr<Impl> impl_;
};

// Runs commandLine (program and arguments, Windows quoting) with a normal window. Not started
// when the program cannot be run.
//
// The POSIX build starts no program: the registry import has its own call (reg_import.h).
StartedProcess StartProcess(const std::string& commandLine);

// How a program that was waited for came out.
enum class RunStatus {
    Done,       // ended with exit code 0
    NotStarted, // refused before the start (see the caller), or the system could not start it
    TimedOut,   // still running when the wait ran out: left running, no longer waited for
    Failed,     // ended with another exit code
};

struct RunResult {
    RunStatus status = RunStatus::NotStarted;
    // The exit code once the process has ended (Done, Failed).
    uint32_t exitCode = 0;
    // The process while it runs on after TimedOut, for a caller that will wait longer; nothing
    // otherwise.
    StartedProcess process;
};

// Waits for process at most timeoutMs. Never unbounded: kWaitForever waits one millisecond
// less, about 49 days. A process that was not started gives NotStarted.
RunResult WaitForExit(StartedProcess process, uint32_t timeoutMs);

// The command line that starts program (a full path) with these arguments, as Windows
// programs split it again: a switch (an argument starting with '/') as it is, the program and
// every other argument quoted, so that a path holding a blank or a comma stays one argument
// even for programs that parse their command line themselves (explorer.exe), with the
// backslashes before a closing quote doubled. Empty when the program or an argument holds a
// double quote, which the quoting cannot carry through every program's parser.
std::string WindowsCommandLine(const std::string& program,
                               const std::vector<std::string>& arguments);

// The full path of a program that comes with Windows (a bare name such as "regedit.exe"):
// regedit.exe and explorer.exe in the Windows folder, every other one in the system folder;
// when it is not there but in the other of the two folders, that one. Empty for a name that
// holds a path, and always on POSIX, which has no such programs.
std::string SystemProgramPath(const std::string& program);

// Starts the program that SystemProgramPath names, by that full path (never through the search
// path, where a file of the same name in the current folder would be taken), with a normal
// window. Not started when there is no such path, when WindowsCommandLine refuses the
// arguments, or when the system cannot start it.
StartedProcess StartSystemProgram(const std::string& program,
                                  const std::vector<std::string>& arguments);

} // namespace bk
