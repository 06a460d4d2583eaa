// Logging each step of a command as it passes through to the real services.
#include "app/logging_services.h"

#include "platform/code_page.h"

#include <exception>
#include <stdexcept>

namespace bk {

namespace {

// Rethrows the captured error only to read its message: the what() text of a standard exception,
// or a fixed text for anything else. The callers call this inside their own catch block and then
// raise the original error again themselves.
std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Wraps a job so its end, with the number of files or the failure, becomes one log line.
template <class Interface> class LoggedJob : public Interface {
public:
    // The failedText pointer is stored, not copied, so it must outlive the job. Both factories
    // below pass string literals. It is the outcome logged when the job fails without leaving any
    // file out.
    LoggedJob(std::unique_ptr<Interface> inner, LoggingServices& owner, const char* failedText)
        : inner_(std::move(inner)), owner_(owner), failedText_(failedText) {}

    void SetOnProgress(JobProgressHandler handler) override {
        inner_->SetOnProgress(std::move(handler));
    }
    void SetOnComplete(JobCompleteHandler handler) override {
        // Wraps the caller's handler so the job's file count is kept for the log line. An empty
        // handler still records the count. The lambda holds this, so the count lands in this
        // wrapper.
        inner_->SetOnComplete([this, handler](const void* sender, int count) {
            files_ = count;
            if (handler) {
                handler(sender, count);
            }
        });
    }
    void SetOnError(JobErrorHandler handler) override { inner_->SetOnError(std::move(handler)); }
    void SetArchiveName(const std::string& archiveName) override {
        // The archive name is kept as the subject of the log line this job writes.
        archive_ = archiveName;
        inner_->SetArchiveName(archiveName);
    }
    bool Execute() override {
        // Reset before each run so that a run whose completion callback never fires logs no file
        // count, instead of a count left over from an earlier run.
        files_ = -1;
        bool ok = false;
        try {
            ok = inner_->Execute();
        } catch (...) {
            owner_.Record(archive_, false,
                          "失败：" + AnsiToUtf8(ErrorText(std::current_exception())));
            throw;
        }
        // The files left out, each with its reason.
        const std::vector<SkippedFile> skipped = inner_->Skipped();
        // ok gives "完成". A failure with nothing skipped gives this job's failedText. A failure
        // with some files skipped gives the "not fully done" text.
        std::string outcome = ok ? "完成" : skipped.empty() ? failedText_ : "未全部完成";
        // Example: a completion callback reporting 12 files appends "，处理了 12 个文件" to the outcome.
        if (files_ >= 0) {
            outcome += "，处理了 " + std::to_string(files_) + " 个文件";
        }
        // The first skipped file is introduced by "；跳过：" and later ones are separated by "，". Each
        // path is followed by the text for its cause.
        for (size_t i = 0; i < skipped.size(); ++i) {
            outcome += (i == 0 ? "；跳过：" : "，") + AnsiToUtf8(skipped[i].path) +
                       SkipCauseText(skipped[i].cause);
        }
        // The step counts as succeeded only when the job reports success and skipped nothing. Even
        // so, the job's own result is what gets returned. For example, ok with two skipped files
        // returns true but adds to the failed-step count.
        owner_.Record(archive_, ok && skipped.empty(), outcome);
        return ok;
    }
    std::vector<SkippedFile> Skipped() const override { return inner_->Skipped(); }

protected:
    std::unique_ptr<Interface> inner_;

private:
    LoggingServices& owner_;
    const char* failedText_;
    std::string archive_;
    int files_ = -1;
};

// Adds the compress-only calls, forwarded to the wrapped job. The inherited constructor takes the
// same arguments as LoggedJob.
class LoggedCompressJob : public LoggedJob<CompressJob> {
public:
    using LoggedJob::LoggedJob;
    bool VerifyFailed() const override { return inner_->VerifyFailed(); }
    std::string DamagedArchiveKeptAs() const override { return inner_->DamagedArchiveKeptAs(); }
    void SetFiles(const std::string& files) override { inner_->SetFiles(files); }
    void SetSourceFolder(const std::string& folder) override { inner_->SetSourceFolder(folder); }
};

class LoggedExtractJob : public LoggedJob<ExtractJob> {
public:
    using LoggedJob::LoggedJob;
    void SetDestFolder(const std::string& folder) override { inner_->SetDestFolder(folder); }
};

} // namespace

// Every call counts one step, and failures are counted a second time in failedSteps_. The line is
// filed under the command and installation last set by CommandStarting and InstallationStarting.
void LoggingServices::Record(const std::string& subject, bool ok, const std::string& outcome) {
    ++steps_;
    if (!ok) {
        ++failedSteps_;
    }
    log_.Append(command_, installation_, subject, outcome);
}

// The deduced return type is the step's own, so a void step gives void. On an error the failure is
// recorded before the rethrow, which means a caller's success Record after Logged is never
// reached.
template <class Step> auto LoggingServices::Logged(const std::string& subject, Step step) {
    try {
        return step();
    } catch (...) {
        Record(subject, false, "失败：" + AnsiToUtf8(ErrorText(std::current_exception())));
        throw;
    }
}

// Queries and detection change nothing, so these calls are passed straight on without a log line
// or a step count.
bool LoggingServices::WindowClassExists(const std::string& className) {
    return inner_.WindowClassExists(className);
}
bool LoggingServices::DebuggerPresent() {
    return inner_.DebuggerPresent();
}
void LoggingServices::DetectDelphiVersions(TDelphiList* list) {
    inner_.DetectDelphiVersions(list);
}
std::string LoggingServices::GetBackupPath(const std::string& version) {
    return inner_.GetBackupPath(version);
}
std::string LoggingServices::ReadRootPath(const std::string& version) {
    return inner_.ReadRootPath(version);
}
std::string LoggingServices::GetFileList(const std::string& folder, const std::string& ext) {
    return inner_.GetFileList(folder, ext);
}
std::string LoggingServices::ExpandEnvPath(const std::string& text) {
    return inner_.ExpandEnvPath(text);
}
std::string LoggingServices::ThirtyTwoBitView(const std::string& path) {
    return inner_.ThirtyTwoBitView(path);
}
bool LoggingServices::FileExists(const std::string& path) {
    return inner_.FileExists(path);
}

void LoggingServices::WriteRootPath(const std::string& version, const std::string& root) {
    // The log subject is the Config.dat file in the version's backup folder, named here because
    // the root is written there.
    const std::string file = inner_.GetBackupPath(version) + "Config.dat";
    Logged(file, [&] { inner_.WriteRootPath(version, root); });
    Record(file, true, "完成，根目录 " + AnsiToUtf8(root));
}

std::string LoggingServices::ReplaceRootPathInTempCopy(const std::string& file,
                                                       const std::string& oldRoot,
                                                       const std::string& newRoot) {
    // Success is recorded only once the temporary copy exists. The outcome names both roots and
    // the file written.
    const std::string copy =
        Logged(file, [&] { return inner_.ReplaceRootPathInTempCopy(file, oldRoot, newRoot); });
    Record(file, true,
           "完成，根目录 " + AnsiToUtf8(oldRoot) + " → " + AnsiToUtf8(newRoot) + "，写入 " +
               AnsiToUtf8(copy));
    return copy;
}

bool LoggingServices::IsFullPath(const std::string& path) {
    return inner_.IsFullPath(path);
}

void LoggingServices::ExportRegKey(const std::string& key, const std::string& file) {
    // If the key cannot be read, the export raises and Logged records the failure. So the file
    // check below runs only after the export has returned.
    Logged(key, [&] { inner_.ExportRegKey(key, file); });
    // The export passes over a file it cannot create, leaving no file (or the earlier one).
    if (inner_.FileExists(file)) {
        Record(key, true, "完成，导出到 " + AnsiToUtf8(file));
    } else {
        Record(key, false, "跳过：无法创建 " + AnsiToUtf8(file));
    }
}

bool LoggingServices::StartProcess(const std::string& commandLine) {
    // A false result is logged as a failed step and returned to the caller, not raised.
    const bool ok = Logged(commandLine, [&] { return inner_.StartProcess(commandLine); });
    Record(commandLine, ok, ok ? "完成" : "失败：注册表导入未成功");
    return ok;
}

std::unique_ptr<CompressJob> LoggingServices::NewCompressJob() {
    // Each new job is wrapped so that its end becomes one log line, with failure wording that
    // tells backup from restore.
    return std::make_unique<LoggedCompressJob>(inner_.NewCompressJob(), *this, "失败：备份出错");
}

std::unique_ptr<ExtractJob> LoggingServices::NewExtractJob() {
    return std::make_unique<LoggedExtractJob>(inner_.NewExtractJob(), *this, "失败：还原出错");
}

void LoggingServices::CommandStarting(const std::string& command) {
    // Clearing the installation gives lines logged before the first InstallationStarting an empty
    // installation field.
    command_ = command;
    installation_.clear();
    inner_.CommandStarting(command);
}

void LoggingServices::InstallationStarting(const TDelphiItem* item) {
    // A null item stands for the system folder, which is logged under kSystemFolderLogName.
    installation_ = item ? item->DelphiName() : kSystemFolderLogName;
    inner_.InstallationStarting(item);
}

void LoggingServices::SaveUndoSet(const TDelphiItem& item, const std::string& archive) {
    const std::string folder = inner_.GetBackupPath(item.Version()) + "Undo\\";
    Logged(folder, [&] { inner_.SaveUndoSet(item, archive); });
    Record(folder, true, "完成，已保存撤销信息");
}

void LoggingServices::SaveSystemUndoSet(const std::string& archive, const std::string& folder) {
    const std::string undo = inner_.GetBackupPath("") + "Undo\\";
    Logged(undo, [&] { inner_.SaveSystemUndoSet(archive, folder); });
    Record(undo, true, "完成，已保存撤销信息");
}

namespace {

const char* UndoOutcomeText(UndoOutcome outcome) {
    switch (outcome) {
    case UndoOutcome::Done:
        return "完成，已撤销上次还原";
    case UndoOutcome::NothingSaved:
        return "跳过：没有可撤销的还原";
    case UndoOutcome::Failed:
        // This text ends at the colon. The callers append the problem text to it.
        return "失败：";
    }
    // Reached only for a value that is not one of the three enumerators.
    return "";
}

} // namespace

UndoOutcome LoggingServices::UndoRestore(const TDelphiItem& item, std::string& problem) {
    const std::string folder = inner_.GetBackupPath(item.Version()) + "Undo\\";
    const UndoOutcome outcome = Logged(folder, [&] { return inner_.UndoRestore(item, problem); });
    // NothingSaved is logged here as a success. UndoSystemRestore, by contrast, logs nothing for
    // it.
    Record(folder, outcome != UndoOutcome::Failed,
           UndoOutcomeText(outcome) + (outcome == UndoOutcome::Failed ? AnsiToUtf8(problem) : ""));
    return outcome;
}

UndoOutcome LoggingServices::UndoSystemRestore(const std::string& folder, std::string& problem) {
    const std::string undo = inner_.GetBackupPath("") + "Undo\\";
    const UndoOutcome outcome =
        Logged(undo, [&] { return inner_.UndoSystemRestore(folder, problem); });
    // No undo set of the system folder: nothing was restored there, nothing to log.
    if (outcome != UndoOutcome::NothingSaved) {
        Record(undo, outcome != UndoOutcome::Failed,
               UndoOutcomeText(outcome) +
                   (outcome == UndoOutcome::Failed ? AnsiToUtf8(problem) : ""));
    }
    return outcome;
}

} // namespace bk
