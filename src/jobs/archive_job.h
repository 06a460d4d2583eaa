// The one interface through which the commands drive an archive job, and the factories of the
// real ones.
#pragma once

#include "jobs/job_events.h"

#include <memory>
#include <string>
#include <vector>

namespace bk {

// One job for one archive: report progress, completion and failure, and run.
class ArchiveJob {
public:
    virtual ~ArchiveJob() = default;
    virtual void SetOnProgress(TJobProgressEvent handler) = 0;
    virtual void SetOnComplete(TJobCompleteEvent handler) = 0;
    virtual void SetOnError(TJobErrorEvent handler) = 0;
    // Told as each file starts.
    virtual void SetOnFile(TJobFileEvent handler) = 0;
    virtual void SetArchiveName(const std::string& archiveName) = 0;
    // False when the archive operation failed or left files out; the error handler has then
    // been called once.
    virtual bool Execute() = 0;
    // The files the last Execute left out.
    virtual const std::vector<TJobSkip>& Skipped() const = 0;
};

class CompressJob : public ArchiveJob {
public:
    // Full paths, one per line, CR LF line ends.
    virtual void SetFiles(const std::string& files) = 0;
    virtual void SetSourceFolder(const std::string& folder) = 0;
    // The archive an update builds on when it is not the one written: it is only read, never
    // changed, and the archive name gets the new archive only when that would differ from it
    // (an unchanged update leaves no file there). Empty: the archive name is updated in place.
    virtual void SetBaseArchive(const std::string& archive) = 0;
    // The archive was written but did not read back whole.
    virtual bool VerifyFailed() const = 0;
    // Where a damaged archive was set aside before a fresh one was written; empty when not.
    virtual const std::string& DamagedArchiveKeptAs() const = 0;
    // Every file stored as it is (method 0), none compressed: for a copy kept only for a while,
    // where compressing would cost more than it saves.
    virtual void SetStoreOnly(bool storeOnly) = 0;
};

class ExtractJob : public ArchiveJob {
public:
    virtual void SetDestFolder(const std::string& folder) = 0;
    // Only entries whose name IsPlainFileName with one of these extensions are written, each
    // directly into the destination folder; every other entry is left out (Skipped, cause
    // ForeignName) and the job fails. Without any, every entry is written where its name says
    // below the destination folder.
    virtual void SetAcceptedExtensions(std::vector<std::string> extensions) = 0;
    // With accepted extensions: of the accepted entries only those of these names are written,
    // the others passed over without a word (a restore writes only the files that differ).
    // Without the call, every accepted entry.
    virtual void SetOnlyEntries(std::vector<std::string> names) = 0;
};

// A fresh job for one archive: the seam through which the commands and the undo sets get their
// jobs, so a test can put fakes in their place.
class ArchiveJobs {
public:
    virtual ~ArchiveJobs() = default;
    virtual std::unique_ptr<CompressJob> NewCompressJob() = 0;
    virtual std::unique_ptr<ExtractJob> NewExtractJob() = 0;
};

// The real jobs, over the archive engine.
std::unique_ptr<CompressJob> MakeCompressJob();
std::unique_ptr<ExtractJob> MakeExtractJob();

} // namespace bk
