// Running one command given on the command line, with no window: the window's own logic under a
// console view, and the command line's own commands beside it.
#pragma once

#include "app/command_line.h"
#include "app/logging_services.h"

#include <functional>
#include <string>

namespace bk {

// Exit codes.
constexpr int kExitDone = 0;
constexpr int kExitPartly = 1;  // finished, but files were skipped or installations failed
constexpr int kExitNothing = 2; // nothing could be done
constexpr int kExitUsage = 64;  // wrong usage

struct CommandLineContext {
    // The services with every step logged (wrapping the real ones).
    LoggingServices& services;
    // Receives each output line, UTF-8.
    std::function<void(const std::string&)> print;
    // Takes the lock that keeps two Bokarins from writing the same backup at once, waiting a
    // while for the other to finish; false when it stays taken.
    std::function<bool()> lockBackup;
};

// /help, /? and wrong usage: the reason (if any), then the usage text; 0, or 64 for wrong usage.
int PrintUsage(const CliRequest& request, const std::function<void(const std::string&)>& print);

int RunCommandLine(const CliRequest& request, CommandLineContext& context);

} // namespace bk
