// The extract job: extracts every entry of one archive into a folder, any error turned into a
// false result and one error callback.
#pragma once

#include "jobs/archive_job_base.h"
#include "zip/unzipper.h"

#include <memory>
#include <string>
#include <vector>

namespace bk {

class TUnCompressData : public TArchiveJobBase<ExtractJob> {
public:
    TUnCompressData();
    ~TUnCompressData() override;
    TUnCompressData(const TUnCompressData&) = delete;
    TUnCompressData& operator=(const TUnCompressData&) = delete;

    std::string ClassName() const override { return "TUnCompressData"; }

    // Progress and completion go straight to the reader's events; errors stay with the job.
    void SetOnProgress(TJobProgressEvent handler) override;
    void SetOnComplete(TJobCompleteEvent handler) override;
    void SetOnFile(TJobFileEvent handler) override;

    void SetDestFolder(const std::string& folder) override { destFolder_ = folder; }
    void SetAcceptedExtensions(std::vector<std::string> extensions) override {
        extensions_ = std::move(extensions);
    }
    void SetOnlyEntries(std::vector<std::string> names) override {
        only_ = std::move(names);
        onlySome_ = true;
    }

protected:
    // Opens the archive and extracts every entry into the destination folder, replacing
    // existing files and keeping the stored attributes. The job fails when it raised, or an
    // entry was left out (Skipped, in archive order): its data was damaged, it was encrypted,
    // or its destination could not be replaced.
    bool Run() override;
    void Finish() override;

private:
    // Where an entry (named as the reader reports it: a destination path, or an entry name
    // for an encrypted one) lands below the destination folder.
    std::string DestinationOf(const std::string& entryOrPath) const;

    std::unique_ptr<TUnZipper> unzipper_;
    std::string destFolder_;
    std::vector<std::string> extensions_;
    std::vector<std::string> only_;
    bool onlySome_ = false;
};

} // namespace bk
