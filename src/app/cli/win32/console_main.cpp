// Program entry of Bokarin.com, the console twin of Bokarin.exe: the command line alone, its
// output in the console it runs in and its exit code the command's.
#include "app/cli/command_line.h"
#include "app/cli/command_program.h"
#include "platform/program_arguments.h"

int main() {
    // The arguments as the rest of the program takes them (ANSI), not the C run-time's copy.
    return bk::RunCommandLineProgram(bk::ChooseLanguage(bk::ProgramArguments()),
                                     bk::CliProgram::Console);
}
