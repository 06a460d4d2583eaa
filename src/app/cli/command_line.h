// The program's command line: which command, on which installations, or wrong usage.
#pragma once

#include <string>
#include <vector>

namespace bk {

enum class CliCommand { Window, List, Backup, Restore, Verify, Diff, Undo, Help };

struct CliRequest {
    CliCommand command = CliCommand::Window;
    // Installation names as given (matched later ignoring the case of A to Z); none = all.
    std::vector<std::string> names;
    // /undo /force: undo even what was backed up or restored again since the last restore.
    bool force = false;
    // Why the arguments are wrong usage (UTF-8); empty when they are not.
    std::string error;
};

// No arguments: the window. Otherwise the first argument names the command, written "/backup",
// "-backup" or "--backup" in any letter case ("/?" is help), and the rest are installation
// names: none for /list and /help, exactly one for /diff, any number for the others.
CliRequest ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text, one UTF-8 line per entry.
std::vector<std::string> UsageLines();

// The command's name as the log and the output write it ("backup").
const char* CommandName(CliCommand command);

} // namespace bk
