// Logging each step of a command, and the job wrapper that logs a job's end.
#include "app/commands/step_log.h"

#include "app/commands/command_report.h"
#include "app/commands/texts.h"
#include "platform/code_page.h"

#include <exception>

namespace bk {

namespace {

// Forwards everything to the job; its end, with the number of files or the failure, becomes
// one log line.
template <class Interface> class LoggedJobBase : public Interface {
public:
    LoggedJobBase(std::unique_ptr<Interface> inner, StepLog& log, std::string subject,
                  const char* failedText)
        : inner_(std::move(inner)), log_(log), subject_(std::move(subject)),
          failedText_(failedText) {}

    void SetOnProgress(TJobProgressEvent handler) override {
        inner_->SetOnProgress(std::move(handler));
    }
    // Wraps the caller's handler so that the file count is kept for the log line Execute writes.
    // An empty handler is allowed, and then only the count is kept. The lambda captures this, so
    // it must not outlive the wrapper.
    void SetOnComplete(TJobCompleteEvent handler) override {
        inner_->SetOnComplete([this, handler](TObject* sender, int32_t count) {
            files_ = count;
            if (handler) {
                handler(sender, count);
            }
        });
    }
    void SetOnError(TJobErrorEvent handler) override { inner_->SetOnError(std::move(handler)); }
    void SetOnFile(TJobFileEvent handler) override { inner_->SetOnFile(std::move(handler)); }
    void SetArchiveName(const std::string& archiveName) override {
        inner_->SetArchiveName(archiveName);
    }
    // Resetting to -1 means a job that ends without reporting completion logs no count, rather
    // than one left over from an earlier Execute. Logged records a thrown error and throws it
    // again, so the rest of this method runs only when the job returns.
    bool Execute() override {
        files_ = -1;
        const bool ok = log_.Logged(subject_, [this] { return inner_->Execute(); });
        const std::vector<TJobSkip>& skipped = inner_->Skipped();
        // A success reads as done. A failure with no skipped files uses the text this wrapper was
        // built with, which is the backup or restore failure text. A failure that skipped files
        // reads as not all done.
        std::string outcome = ok                ? Text(texts::kLogDone)
                              : skipped.empty() ? failedText_
                                                : Text(texts::kLogNotAllDone);
        // For example, a job that finished and reported 12 files becomes kLogFilesHandled
        // formatted with the done text and "12".
        if (files_ >= 0) {
            outcome = Format(texts::kLogFilesHandled, outcome, std::to_string(files_));
        }
        // Each skipped file is appended with its cause. The first one uses kLogSkippedFirst and
        // the rest use kLogSkippedMore, so three skips give first, more, more.
        for (size_t i = 0; i < skipped.size(); ++i) {
            outcome = Format(i == 0 ? texts::kLogSkippedFirst : texts::kLogSkippedMore, outcome,
                             Format(SkipCauseText(skipped[i].cause), AnsiToUtf8(skipped[i].file)));
        }
        // The step counts as failed when the job failed or left any file out. Execute still
        // returns only the job's own result.
        log_.Record(subject_, ok && skipped.empty(), outcome);
        return ok;
    }
    const std::vector<TJobSkip>& Skipped() const override { return inner_->Skipped(); }

protected:
    // Protected so that the compress and extract wrappers can forward their own setters to the
    // same inner job.
    std::unique_ptr<Interface> inner_;

private:
    StepLog& log_;
    std::string subject_;
    const char* failedText_;
    int files_ = -1;
};

class LoggedCompressJob : public LoggedJobBase<CompressJob> {
public:
    using LoggedJobBase::LoggedJobBase;
    void SetFiles(const std::string& files) override { inner_->SetFiles(files); }
    void SetSourceFolder(const std::string& folder) override { inner_->SetSourceFolder(folder); }
    void SetBaseArchive(const std::string& archive) override { inner_->SetBaseArchive(archive); }
    bool VerifyFailed() const override { return inner_->VerifyFailed(); }
    const std::string& DamagedArchiveKeptAs() const override {
        return inner_->DamagedArchiveKeptAs();
    }
    void SetStoreOnly(bool storeOnly) override { inner_->SetStoreOnly(storeOnly); }
};

class LoggedExtractJob : public LoggedJobBase<ExtractJob> {
public:
    using LoggedJobBase::LoggedJobBase;
    void SetDestFolder(const std::string& folder) override { inner_->SetDestFolder(folder); }
    void SetAcceptedExtensions(std::vector<std::string> extensions) override {
        inner_->SetAcceptedExtensions(std::move(extensions));
    }
    void SetOnlyEntries(std::vector<std::string> names) override {
        inner_->SetOnlyEntries(std::move(names));
    }
};

} // namespace

// Rethrows the exception currently being handled in order to read its text. It must be called only
// inside a catch block, because a bare throw with no active exception calls std::terminate.
std::string CurrentErrorText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Every record counts as a step, and a failed one is also counted in failedSteps_, so FailedSteps
// never exceeds Steps.
void StepLog::Record(const std::string& subject, bool ok, const std::string& outcome) {
    ++steps_;
    if (!ok) {
        ++failedSteps_;
    }
    log_.Append(command_, installation_, subject, outcome);
}

void StepLog::RecordError(const std::string& subject) {
    // The error text is converted from the ANSI code page because Record expects a UTF-8 outcome.
    Record(subject, false, Format(texts::kLogFailed, AnsiToUtf8(CurrentErrorText())));
}

// Compress jobs fail with the backup text and extract jobs with the restore text. The subject is
// copied into the wrapper, so it need not outlive this call.
std::unique_ptr<CompressJob> StepLog::Logging(std::unique_ptr<CompressJob> job,
                                              const std::string& subject) {
    return std::make_unique<LoggedCompressJob>(std::move(job), *this, subject,
                                               Text(texts::kLogBackupJobFailed));
}

std::unique_ptr<ExtractJob> StepLog::Logging(std::unique_ptr<ExtractJob> job,
                                             const std::string& subject) {
    return std::make_unique<LoggedExtractJob>(std::move(job), *this, subject,
                                              Text(texts::kLogRestoreJobFailed));
}

} // namespace bk
