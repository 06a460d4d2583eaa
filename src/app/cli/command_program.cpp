// The command-line program: the real system, the log, the instance lock, standard output.
#include "app/cli/command_program.h"

#include "app/cli/command_runner.h"
#include "app/commands/system_seams.h"
#include "platform/console.h"
#include "platform/dialogs.h"
#include "platform/instance_lock.h"

namespace bk {

namespace {

// A command waits this long for another Bokarin's command to end before it gives up.
constexpr uint32_t kLockWaitMs = 120 * 1000;

} // namespace

int RunCommandLineProgram(const std::vector<std::string>& arguments) {
    SilenceMessageBoxes();
    const CliRequest request = ParseCommandLine(arguments);
    auto print = [](const std::string& line) { WriteOutputLine(line); };
    // Usage needs nothing of the system, not even the backup folder.
    if (request.command == CliCommand::Help) {
        return PrintUsage(request, print);
    }
    SystemSeams system;
    const BackupFolder folder = BackupFolder::BesideProgram();
    CommandLog log(folder.LogFile());
    Commands commands(folder, system.ForCommands(), log);
    InstanceLock lock;
    CommandLineContext context{system, commands, print, [&lock, &folder] {
                                   return lock.Acquire(folder.LockName(), kLockWaitMs);
                               }};
    return RunCommandLine(request, context);
}

} // namespace bk
