// The steps of one command as the command log records them, counted, and the one wrapper of an
// archive job: the one that logs its end.
#pragma once

#include "app/commands/command_log.h"
#include "jobs/archive_job.h"

#include <memory>
#include <string>

namespace bk {

// One line per step that changes something (a key exported, the root recorded or rewritten, a
// registry import, an archive written or extracted, an undo set saved or applied), naming the
// command, the installation (or the system folder), the file or key, and the outcome.
class StepLog {
public:
    StepLog(CommandLog& log, std::string command) : log_(log), command_(std::move(command)) {}

    // The installation the next steps belong to (system text); the system folder's steps log
    // under kSystemFolderLogName.
    void SetInstallation(const std::string& name) { installation_ = name; }

    // outcome is UTF-8.
    void Record(const std::string& subject, bool ok, const std::string& outcome);
    // Runs a step; an error leaving it is logged as the step's outcome and raised again.
    template <class Step> auto Logged(const std::string& subject, Step step) {
        try {
            return step();
        } catch (...) {
            RecordError(subject);
            throw;
        }
    }

    // The job with its end logged under subject (the archive, as the user knows it): the number
    // of files, or why it failed and what it left out.
    std::unique_ptr<CompressJob> Logging(std::unique_ptr<CompressJob> job,
                                         const std::string& subject);
    std::unique_ptr<ExtractJob> Logging(std::unique_ptr<ExtractJob> job,
                                        const std::string& subject);

    int Steps() const { return steps_; }
    int FailedSteps() const { return failedSteps_; }

private:
    // Logs the error being handled as the step's outcome.
    void RecordError(const std::string& subject);

    CommandLog& log_;
    std::string command_;
    std::string installation_;
    int steps_ = 0;
    int failedSteps_ = 0;
};

// The log line's installation field for the system folder.
inline constexpr char kSystemFolderLogName[] = "System32";

// The text of the error being handled.
std::string CurrentErrorText();

} // namespace bk
