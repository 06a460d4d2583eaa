// Bokarin.exe started with arguments: the whole program when it runs a command.
#pragma once

#include <string>
#include <vector>

namespace bk {

// Parses the arguments, runs the command on the real system with its steps logged, prints to
// standard output and returns the exit code. Shows no window and no message box.
int RunCommandLineProgram(const std::vector<std::string>& arguments);

} // namespace bk
