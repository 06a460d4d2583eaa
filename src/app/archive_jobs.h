// The two archive jobs as the commands drive them, and the factory that makes a fresh one per
// archive.
#pragma once

#include "app/command_report.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bk {

// Senders are the objects that raise the event; the window's handlers ignore them.
using JobProgressHandler = std::function<void(const void* sender, int percent)>;
using JobCompleteHandler = std::function<void(const void* sender, int fileCount)>;
using JobErrorHandler = std::function<void(const void* sender)>;

// What the commands ask of either job: report progress, completion and failure, and run on
// one archive.
class ArchiveJob {
public:
    virtual ~ArchiveJob() = default;
    virtual void SetOnProgress(JobProgressHandler handler) = 0;
    virtual void SetOnComplete(JobCompleteHandler handler) = 0;
    virtual void SetOnError(JobErrorHandler handler) = 0;
    virtual void SetArchiveName(const std::string& archiveName) = 0;
    // False when the archive operation failed or left files out; the error handler has then
    // been called once.
    virtual bool Execute() = 0;
    // The files the last Execute left out.
    virtual std::vector<SkippedFile> Skipped() const = 0;
};

class CompressJob : public ArchiveJob {
public:
    // Full paths, one per line, CR LF line ends.
    virtual void SetFiles(const std::string& files) = 0;
    virtual void SetSourceFolder(const std::string& folder) = 0;
    // The archive was written but did not read back whole.
    virtual bool VerifyFailed() const = 0;
    // Where a damaged archive was set aside before a fresh one was written; empty when not.
    virtual std::string DamagedArchiveKeptAs() const = 0;
};

class ExtractJob : public ArchiveJob {
public:
    virtual void SetDestFolder(const std::string& folder) = 0;
};

// The real jobs, over the archive engine.
std::unique_ptr<CompressJob> MakeCompressJob();
std::unique_ptr<ExtractJob> MakeExtractJob();

} // namespace bk
