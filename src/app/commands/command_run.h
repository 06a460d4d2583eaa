// One run of a command: what it reports, the steps it logs, where it tells how far it is. Each
// command makes its own when it starts and drops it when it ends, so nothing of one run is left
// for the next.
#pragma once

#include "app/commands/command_report.h"
#include "app/commands/commands.h"
#include "app/commands/step_log.h"
#include "catalogue/package_imports.h"

#include <functional>

namespace bk {

// The owner of the system folder's packages, as the report names it; its title as shown is
// texts::kSystemFolderTitle.
inline constexpr char kSystemFolderOwner[] = "System32";

struct CommandRun {
    // A run logged as command (its name in the log). Without progress nobody watches it.
    CommandRun(const Commands& commands, const char* command);
    CommandRun(const Commands& commands, const char* command, CommandProgress& progress);

    // Walks the selection, each installation the walk reaches in turn, then handles the system
    // folder once. An error that escapes a step ends the walk: the report then says the command
    // stopped and names the error.
    void Walk(const Selection& selection,
              const std::function<void(const TDelphiItem&)>& eachInstallation,
              const std::function<void()>& systemFolder);
    // The report with the run's steps counted: the run's last act.
    CommandReport Finish();
    // Logs the packages read since the last call whose imports could not be read, under the
    // installation the steps are at: they are not judged, and the user may want to know why.
    void LogUnreadablePackages();

    const BackupFolder& folder;
    const CommandSystem& system;
    const bool systemFolderWritable;
    CommandReport report;
    StepLog steps;
    CommandProgress& progress;
    // The imports of the packages the run looks at, each file read once in the run.
    TPackageImportsMemo imports;
};

} // namespace bk
