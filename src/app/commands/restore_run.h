// What a restore and its undo share: the run (the last restore before it, this restore's mark
// and time, the undo sets it saved, kept or put back), where an installation's or the system
// folder's undo set goes back to, the set of the last restore at a place, and the archive jobs of
// an undo set.
#pragma once

#include "app/backup/undo_set.h"
#include "app/commands/command_run.h"

#include <memory>
#include <optional>
#include <string>

namespace bk {

// A restore's or an undo's run: besides what every run has, the last restore command before it,
// this restore's mark and time, and how many undo sets it saved, kept or put back.
struct RestoreRun : CommandRun {
    RestoreRun(const Commands& commands, const char* command)
        : CommandRun(commands, command), previous(system.undo.ReadLast(folder)) {}
    RestoreRun(const Commands& commands, const char* command, CommandProgress& progress)
        : CommandRun(commands, command, progress), previous(system.undo.ReadLast(folder)) {}

    std::optional<LastRestore> previous;
    std::string mark;
    std::string made;
    // When the undo sets and the record name: the command's own time, or that of the unfinished
    // restore it carries on.
    std::string recordMade;
    int undoSets = 0;
    // Whether the record naming this restore, not finished, is written.
    bool recorded = false;
};

// Where an installation's undo set goes back to: its saved folders and keys as they are now.
UndoTarget InstallationUndo(const BackupFolder& folder, const TDelphiItem& item);
// The system folder's set keeps its folder under the package folder's row, and the system
// folder's archive as the one its restore extracts there.
UndoTarget SystemUndo(const BackupFolder& folder, const std::string& systemFolder);
// The set of the last restore command at the target's place; none when there is none or it is
// an older restore's.
std::optional<UndoRecord> LastRestoreSet(const RestoreRun& run, const UndoTarget& target);

// The archive jobs of an undo set, each logged under the set's folder.
class UndoSetJobs : public ArchiveJobs {
public:
    UndoSetJobs(CommandRun& run, std::string folder) : run_(run), folder_(std::move(folder)) {}
    std::unique_ptr<CompressJob> NewCompressJob() override {
        return Logged(run_.steps.Logging(run_.system.jobs.NewCompressJob(), folder_));
    }
    std::unique_ptr<ExtractJob> NewExtractJob() override {
        return Logged(run_.steps.Logging(run_.system.jobs.NewExtractJob(), folder_));
    }

private:
    // The log line counts the files once the job is told of its end.
    template <class Job> static std::unique_ptr<Job> Logged(std::unique_ptr<Job> job) {
        job->SetOnComplete({});
        return job;
    }

    CommandRun& run_;
    std::string folder_;
};

// The temporary files an extraction killed part way left in folder, removed before the folder is
// written again.
void ClearLeftovers(CommandRun& run, const std::string& folder);

} // namespace bk
