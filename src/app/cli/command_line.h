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
    // /json: the outcome as one JSON document instead of lines. Set even when the arguments are
    // wrong usage, so a script asking for JSON gets JSON.
    bool json = false;
    // /backupdir PATH: the backup folder named on the command line (system text, as given);
    // empty when none was named.
    std::string backupDir;
};

// No arguments: the window. Otherwise one argument names the command, written "/backup",
// "-backup" or "--backup" in any letter case ("/?" is help), and the arguments after it that are
// not switches are installation names: none for /list and /help, exactly one for /diff, any
// number for the others. The options "/json", "/backupdir PATH", "/lang zh|en" and, for /undo
// only, "/force" (written the same ways) may stand anywhere; options alone, without a command, are
// wrong usage.
CliRequest ParseCommandLine(const std::vector<std::string>& arguments);

// Which program prints the usage text: Bokarin.exe (which opens its window without arguments)
// or its console twin Bokarin.com (which prints this text).
enum class CliProgram { Window, Console };

// The usage text, one UTF-8 line per entry.
std::vector<std::string> UsageLines(CliProgram program = CliProgram::Window);

// Sets the language of this run: the one "/lang zh|en" names (written as any switch), else the
// environment variable BOKARIN_LANG's, else Chinese when the user's interface language is a
// Chinese one and English otherwise. The arguments without the /lang that named it.
std::vector<std::string> ChooseLanguage(const std::vector<std::string>& arguments);

// The command's name as the log and the output write it ("backup").
const char* CommandName(CliCommand command);

} // namespace bk
