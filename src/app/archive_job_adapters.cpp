// The commands' archive jobs while the archive engine is not yet part of the build: every job
// fails, and the command reports it as it reports any failed archive ("备份Bpl出错啦！").
#include "app/archive_jobs.h"

namespace bk {

namespace {

template <class Interface> class UnavailableJob : public Interface {
public:
    void SetOnProgress(JobProgressHandler) override {}
    void SetOnComplete(JobCompleteHandler) override {}
    void SetOnError(JobErrorHandler handler) override { onError_ = std::move(handler); }
    void SetArchiveName(const std::string&) override {}
    bool Execute() override {
        if (onError_)
            onError_(this);
        return false;
    }

private:
    JobErrorHandler onError_;
};

class UnavailableCompressJob : public UnavailableJob<CompressJob> {
public:
    void SetFiles(const std::string&) override {}
    void SetSourceFolder(const std::string&) override {}
};

class UnavailableExtractJob : public UnavailableJob<ExtractJob> {
public:
    void SetDestFolder(const std::string&) override {}
};

} // namespace

std::unique_ptr<CompressJob> MakeCompressJob() {
    return std::make_unique<UnavailableCompressJob>();
}

std::unique_ptr<ExtractJob> MakeExtractJob() {
    return std::make_unique<UnavailableExtractJob>();
}

} // namespace bk
