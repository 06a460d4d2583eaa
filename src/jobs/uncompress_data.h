// The extract job: extracts every entry of one archive into a folder, any error turned into a
// false result and one error callback.
#pragma once

#include "jobs/archive_job.h"
#include "zip/unzipper.h"

#include <memory>

namespace bk {

class TUnCompressData : public TObject, public ExtractJob {
public:
    TUnCompressData();
    ~TUnCompressData() override;
    TUnCompressData(const TUnCompressData&) = delete;
    TUnCompressData& operator=(const TUnCompressData&) = delete;

    std::string ClassName() const override { return "TUnCompressData"; }

    // Progress and completion go straight to the reader's events; errors stay with the job.
    void SetOnProgress(TJobProgressEvent handler) override;
    void SetOnComplete(TJobCompleteEvent handler) override;
    void SetOnError(TJobErrorEvent handler) override { onError_ = std::move(handler); }
    void SetOnFile(TJobFileEvent handler) override;

    void SetArchiveName(const std::string& archiveName) override { archiveName_ = archiveName; }
    const std::string& ArchiveName() const { return archiveName_; }
    void SetDestFolder(const std::string& folder) override { destFolder_ = folder; }
    const std::string& DestFolder() const { return destFolder_; }

    // Opens the archive and extracts every entry into DestFolder, replacing existing files and
    // keeping the stored attributes. True when every entry was extracted intact; false (after
    // the error callback, when set) when it raised, or an entry was left out: its data was
    // damaged, it was encrypted, or its destination could not be replaced.
    bool Execute() override;

    // What the last Execute left out, in archive order.
    const std::vector<TJobSkip>& Skipped() const override { return skipped_; }

    TUnZipper& UnZipper() { return *unzipper_; }

private:
    // Where an entry (named as the reader reports it: a destination path, or an entry name
    // for an encrypted one) lands below DestFolder.
    std::string DestinationOf(const std::string& entryOrPath) const;

    std::unique_ptr<TUnZipper> unzipper_;
    std::string archiveName_;
    std::string destFolder_;
    TJobErrorEvent onError_;
    std::vector<TJobSkip> skipped_;
};

} // namespace bk
