// The command-line program: real services, the log, the instance lock, standard output.
#include "app/command_program.h"

#include "app/backup_store.h"
#include "app/command_runner.h"
#include "app/system_services.h"
#include "platform/console.h"
#include "platform/dialogs.h"
#include "platform/instance_lock.h"

namespace bk {

namespace {

// A command waits this long for another Bokarin's command to end before it gives up.
constexpr uint32_t kLockWaitMs = 120 * 1000;

} // namespace

std::string BackupLockName() {
    return BackupFolderPath("");
}

int RunCommandLineProgram(const std::vector<std::string>& arguments) {
    SilenceMessageBoxes();
    const CliRequest request = ParseCommandLine(arguments);
    auto print = [](const std::string& line) { WriteOutputLine(line); };
    // Usage needs nothing of the system, not even the backup folder.
    if (request.command == CliCommand::Help) {
        return PrintUsage(request, print);
    }
    std::unique_ptr<ShellServices> system = MakeSystemServices(true);
    CommandLog log(CommandLogPath());
    LoggingServices services(*system, log);
    InstanceLock lock;
    CommandLineContext context{services, print,
                               [&lock] { return lock.Acquire(BackupLockName(), kLockWaitMs); }};
    return RunCommandLine(request, context);
}

} // namespace bk
