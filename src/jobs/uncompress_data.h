// The extract job: extracts every entry of one archive into a folder, any error turned into a
// false result and one error callback.
#pragma once

#include "jobs/job_events.h"
#include "zip/unzipper.h"

#include <memory>

namespace bk {

class TUnCompressData : public TObject {
public:
    TUnCompressData();
    ~TUnCompressData() override;
    TUnCompressData(const TUnCompressData&) = delete;
    TUnCompressData& operator=(const TUnCompressData&) = delete;

    std::string ClassName() const override { return "TUnCompressData"; }

    // Progress and completion go straight to the reader's events; errors stay with the job.
    void SetOnProgress(TJobProgressEvent handler);
    void SetOnComplete(TJobCompleteEvent handler);
    void SetOnError(TJobErrorEvent handler) { onError_ = std::move(handler); }

    void SetArchiveName(const std::string& archiveName) { archiveName_ = archiveName; }
    const std::string& ArchiveName() const { return archiveName_; }
    void SetDestFolder(const std::string& folder) { destFolder_ = folder; }
    const std::string& DestFolder() const { return destFolder_; }

    // Opens the archive and extracts every entry into DestFolder, replacing existing files and
    // keeping the stored attributes. True when it finished with every entry intact; false
    // (after the error callback, when set) when it raised or an entry's data was damaged.
    bool Execute();

    TUnZipper& UnZipper() { return *unzipper_; }

private:
    std::unique_ptr<TUnZipper> unzipper_;
    std::string archiveName_;
    std::string destFolder_;
    TJobErrorEvent onError_;
};

} // namespace bk
