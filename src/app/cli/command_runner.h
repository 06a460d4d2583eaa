// Running one command given on the command line, with no window: the named installations
// through the commands, the outcome printed and turned into an exit code.
#pragma once

#include "app/cli/command_line.h"
#include "app/commands/command_seams.h"
#include "app/commands/commands.h"

#include <functional>
#include <string>

namespace bk {

// Exit codes.
constexpr int kExitDone = 0;
constexpr int kExitPartly = 1;  // finished, but files were skipped or steps failed
constexpr int kExitNothing = 2; // nothing could be done
constexpr int kExitUsage = 64;  // wrong usage

struct CommandLineContext {
    // What is installed and whether an IDE runs.
    Machine& machine;
    Commands& commands;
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
