// Bokarin.exe started with arguments, and Bokarin.com: the whole program when it runs a command.
#pragma once

#include "app/cli/command_line.h"

#include <string>
#include <vector>

namespace bk {

// Parses the arguments, runs the command on the real system with its steps logged, prints to
// standard output (progress included) and returns the exit code. Shows no window and no message
// box and asks for nothing. The console program without arguments prints the usage text and
// returns 64.
int RunCommandLineProgram(const std::vector<std::string>& arguments, CliProgram program);

} // namespace bk
