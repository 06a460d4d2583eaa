// Bokarin.exe started with arguments: the whole program when it runs a command.
#pragma once

#include <string>
#include <vector>

namespace bk {

// The name of the lock that one Bokarin at a time holds while it runs a command on a backup
// folder: the folder's path (nothing is created for it).
std::string BackupLockName();

// Parses the arguments, runs the command on the real system with its steps logged, prints to
// standard output and returns the exit code. Shows no window and no message box.
int RunCommandLineProgram(const std::vector<std::string>& arguments);

} // namespace bk
