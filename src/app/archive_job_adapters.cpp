// The commands' job interfaces over the real compress and extract jobs.
#include "app/archive_jobs.h"
#include "jobs/compress_data.h"
#include "jobs/uncompress_data.h"

namespace bk {

namespace {

// Forwards the three callbacks with the sender as the command sees it, and the job's settings.
template <class Interface, class Job> class JobAdapter : public Interface {
public:
    // Wraps the command's handler in a lambda of the job's signature. The TObject sender passes on
    // as the handler's const void pointer, and the int32_t value passes on as int.
    void SetOnProgress(JobProgressHandler handler) override {
        job_.SetOnProgress(
            [handler](TObject* sender, int32_t percent) { handler(sender, percent); });
    }
    void SetOnComplete(JobCompleteHandler handler) override {
        job_.SetOnComplete([handler](TObject* sender, int32_t count) { handler(sender, count); });
    }
    void SetOnError(JobErrorHandler handler) override {
        job_.SetOnError([handler](TObject* sender) { handler(sender); });
    }
    void SetArchiveName(const std::string& archiveName) override {
        job_.SetArchiveName(archiveName);
    }
    bool Execute() override { return job_.Execute(); }
    // Copies each skip the job recorded, its file and cause, in the job's order.
    std::vector<SkippedFile> Skipped() const override {
        std::vector<SkippedFile> files;
        for (const TJobSkip& skip : job_.Skipped()) {
            files.push_back({skip.file, skip.cause});
        }
        return files;
    }

protected:
    // Held by value: each adapter drives one job of its own, and the factories below make a fresh
    // adapter on every call.
    Job job_;
};

// Adds the compress-only settings and results, each passed straight to the job.
class CompressJobAdapter : public JobAdapter<CompressJob, TCompressData> {
public:
    void SetFiles(const std::string& files) override { job_.SetFiles(files); }
    void SetSourceFolder(const std::string& folder) override { job_.SetSourceFolder(folder); }
    bool VerifyFailed() const override { return job_.VerifyFailed(); }
    std::string DamagedArchiveKeptAs() const override { return job_.DamagedArchiveKeptAs(); }
};

class ExtractJobAdapter : public JobAdapter<ExtractJob, TUnCompressData> {
public:
    // Extracting needs only its destination folder beyond the shared members.
    void SetDestFolder(const std::string& folder) override { job_.SetDestFolder(folder); }
};

} // namespace

// Each call returns a new job that the caller owns.
std::unique_ptr<CompressJob> MakeCompressJob() {
    return std::make_unique<CompressJobAdapter>();
}

std::unique_ptr<ExtractJob> MakeExtractJob() {
    return std::make_unique<ExtractJobAdapter>();
}

} // namespace bk
