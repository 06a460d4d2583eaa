// Walking a command's selection and closing its report.
#include "app/commands/command_run.h"

#include "app/commands/texts.h"
#include "platform/code_page.h"

namespace bk {

namespace {

// Where a run tells its progress when nobody watches it.
class Unwatched : public CommandProgress {
public:
    void Percent(int) override {}
    void JobFailed(const std::string&) override {}
};

CommandProgress& NobodyWatching() {
    static Unwatched unwatched;
    return unwatched;
}

} // namespace

CommandRun::CommandRun(const Commands& commands, const char* command)
    : CommandRun(commands, command, NobodyWatching()) {}

CommandRun::CommandRun(const Commands& commands, const char* command, CommandProgress& progress)
    : folder(commands.Folder()), system(commands.System()),
      systemFolderWritable(commands.SystemFolderWritable()), steps(commands.Log(), command),
      progress(progress) {}

void CommandRun::Walk(const Selection& selection,
                      const std::function<void(const TDelphiItem&)>& eachInstallation,
                      const std::function<void()>& systemFolder) {
    try {
        // The count is taken once; each entry is looked at only when the walk reaches it.
        const int count = selection.Count();
        for (int i = 0; i < count; ++i) {
            if (const TDelphiItem* item = selection.Selected(i)) {
                steps.SetInstallation(item->DelphiName());
                progress.Reached(ShownPath(item->DelphiName()));
                eachInstallation(*item);
            }
        }
        steps.SetInstallation(kSystemFolderLogName);
        progress.Reached(Text(texts::kSystemFolderTitle));
        systemFolder();
    } catch (...) {
        // What came after the error was not done: the report must not say "done".
        report.AddFailure(Text(texts::kCommandStopped));
        report.SetStoppedBy(CurrentErrorText());
    }
}

void CommandRun::LogUnreadablePackages() {
    for (const TUnreadablePackage& package : imports.TakeUnreadable()) {
        steps.Record(package.path, true,
                     Format(texts::kUnreadablePackageLogged, AnsiToUtf8(package.problem)));
    }
}

CommandReport CommandRun::Finish() {
    report.CountSteps(steps.Steps(), steps.FailedSteps());
    return std::move(report);
}

} // namespace bk
