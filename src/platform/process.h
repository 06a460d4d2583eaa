// Starting another program as its own process, without waiting for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
    // For callers that need the outcome (tests); the commands do not wait.
    bool WaitFor(uint32_t timeoutMs = kWaitForever);
    // The exit code once WaitFor has returned true.
    uint32_t ExitCode() const;

private:
    std::unique_ptr<Impl> impl_;
};

// Runs commandLine (program and arguments, Windows quoting) with a normal window. Not started
// when the program cannot be run.
//
// The POSIX build has no registry editor to start: "Regedit.exe /s file ..." imports the files
// into the in-memory registry before it returns, and any other program is not started.
StartedProcess StartProcess(const std::string& commandLine);

} // namespace bk
