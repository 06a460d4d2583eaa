// Running one command given on the command line, with no window: the named installations
// through the commands, the outcome printed (as lines, or as one JSON document) and turned into
// an exit code.
#pragma once

#include "app/cli/command_line.h"
#include "app/commands/command_seams.h"
#include "app/commands/commands.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    // The lock that keeps two Bokarins from writing the same backup at once, and how long a
    // command waits for another's to end before it gives up.
    BackupLock& lock;
    uint32_t lockWaitMs;
    // Receives each output line, UTF-8 (a JSON document is one line).
    std::function<void(const std::string&)> print;
    // Makes the backup folder ready, before anything else is done: empty text when it can be
    // used, otherwise why not (UTF-8, naming the folder). None: nothing to make ready.
    std::function<std::string()> prepareBackupFolder = nullptr;
    // Whether this process may write the system folder, asked before a restore or an undo.
    // None: it may.
    std::function<bool()> systemFolderWritable = nullptr;
    // Shows how far a command is, in text output; none: only failed jobs are printed. A JSON
    // document shows none.
    CommandProgress* progress = nullptr;
    // The program whose usage text is printed.
    CliProgram program = CliProgram::Window;
};

// What one command line found and did, as the JSON document gives it.
struct CliOutcome {
    CliCommand command = CliCommand::Help;
    int exitCode = kExitDone;
    // The backup folder the command used (system text); empty for /help and wrong usage.
    std::string backupFolder;
    // The lines printed besides the command's report (UTF-8): a name not found, nothing to do.
    std::vector<std::string> messages;
    // Wrong usage: why (UTF-8). /help and wrong usage: the usage text.
    std::string error;
    std::vector<std::string> usage;
    // The report of the command, when it ran.
    std::optional<CommandReport> report;
};

// The outcome as one JSON document (ASCII, see JsonWriter) with stable English keys.
std::string JsonDocument(const CliOutcome& outcome);

// /help, /? and wrong usage: the reason (if any), then the usage text, as lines or as JSON; 0,
// or 64 for wrong usage.
int PrintUsage(const CliRequest& request, CliProgram program,
               const std::function<void(const std::string&)>& print);

int RunCommandLine(const CliRequest& request, CommandLineContext& context);

} // namespace bk
