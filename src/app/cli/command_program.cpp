// The command-line program: the real system, the log, the instance lock, standard output.
#include "app/cli/command_program.h"

#include "app/cli/backup_folder_choice.h"
#include "app/cli/command_runner.h"
#include "app/cli/text_output.h"
#include "app/commands/system_seams.h"
#include "app/commands/texts.h"
#include "platform/console.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"

namespace bk {

namespace {

// A command waits this long for another Bokarin's command to end before it gives up.
constexpr uint32_t kLockWaitMs = 120 * 1000;

// Standard output as the platform finds it when the program starts. The console of a parent that
// did not wait (Bokarin.exe started from cmd) gets lines only, as a file does: a progress line
// drawn there would run over the prompt; the platform writes them to it as Unicode all the same.
class StandardOutputDevice : public OutputDevice {
public:
    bool IsConsole() const override { return kind_ == OutputKind::Console; }
    unsigned CodePage() const override { return StandardOutputCodePage(); }
    bool Holds(unsigned codePage, const std::string& utf8Text) const override {
        return CodePageHolds(codePage, utf8Text);
    }
    int Columns() const override { return columns_; }
    void Write(const std::string& utf8Text, unsigned codePage) override {
        WriteStandardOutput(utf8Text, codePage);
    }

private:
    OutputKind kind_ = StandardOutputKind();
    int columns_ = kind_ == OutputKind::Console ? ConsoleColumns() : 0;
};

// The program's own texts, which most output lines carry: the usage text and the closing texts.
std::string OwnTexts(CliProgram program) {
    std::string texts = std::string(Text(texts::kTaskDone)) + Text(texts::kTaskIncomplete);
    for (const std::string& line : UsageLines(program)) {
        texts += line;
    }
    return texts;
}

// How the progress line starts while the command runs.
const char* Doing(CliCommand command) {
    switch (command) {
    case CliCommand::Backup:
        return Text(texts::kDoingBackup);
    case CliCommand::Restore:
        return Text(texts::kDoingRestore);
    case CliCommand::Undo:
        return Text(texts::kDoingUndo);
    default:
        return "";
    }
}

} // namespace

int PrintProgramUsage(const CliRequest& request, CliProgram program,
                      const std::function<void(const std::string&)>& print) {
    if (!request.json) {
        return PrintUsage(request, program, print);
    }
    CliOutcome outcome;
    outcome.exitCode = request.error.empty() ? kExitDone : kExitUsage;
    outcome.backupFolder = ChooseBackupFolder(request.backupDir).Root();
    outcome.error = request.error;
    outcome.usage = UsageLines(program);
    print(JsonDocument(outcome));
    return outcome.exitCode;
}

int RunCommandLineProgram(const std::vector<std::string>& arguments, CliProgram program) {
    SilenceMessageBoxes();
    // No "insert a disk" box either, for a backup folder on a drive that is not ready.
    CriticalErrorsSilenced noDriveBoxes;
    StandardOutputDevice device;
    TextOutput output(device, OwnTexts(program), kOutputLineEnd);
    auto print = [&output](const std::string& line) { output.Line(line); };

    CliRequest request = ParseCommandLine(arguments);
    if (request.command == CliCommand::Window) {
        // Only the window program has a window to open.
        request.command = CliCommand::Help;
        request.error = Text(texts::kNoCommand);
    }
    // Usage needs nothing of the system: the backup folder its document names is only chosen.
    if (request.command == CliCommand::Help) {
        return PrintProgramUsage(request, program, print);
    }
    SystemSeams system;
    const BackupFolder folder = ChooseBackupFolder(request.backupDir);
    CommandLog log(folder.LogFile());
    Commands commands(folder, system.ForCommands(), log);
    ProgressPrinter progress(output, Doing(request.command));
    CommandLineContext context{
        system,
        commands,
        system,
        kLockWaitMs,
        print,
        [&folder] { return PrepareBackupFolder(folder); },
        [&system] { return FolderWritable(system.SystemPackageFolder()); },
        &progress,
        program,
    };
    return RunCommandLine(request, context);
}

} // namespace bk
