// Bokarin.exe started with arguments, and Bokarin.com: the whole program when it runs a command.
#pragma once

#include "app/cli/command_line.h"

#include <functional>
#include <string>
#include <vector>

namespace bk {

// /help, /? and wrong usage, before anything of the system is touched: the reason (if any) and
// the usage text as lines, or their JSON document. The document names the backup folder the
// command line would use (/backupdir, else BOKARIN_BACKUP, else the program's own; only chosen,
// never made or tried), as every document of the program does. 0, or 64 for wrong usage.
int PrintProgramUsage(const CliRequest& request, CliProgram program,
                      const std::function<void(const std::string&)>& print);

// Parses the arguments, runs the command on the real system with its steps logged, prints to
// standard output (progress included) and returns the exit code. Shows no window and no message
// box and asks for nothing. The console program without arguments prints the usage text and
// returns 64. The language is chosen before (ChooseLanguage), from the whole command line.
int RunCommandLineProgram(const std::vector<std::string>& arguments, CliProgram program);

} // namespace bk
