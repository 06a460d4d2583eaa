// The extract job: every entry of one archive back into one folder, errors turned into a result.
#pragma once

#include "jobs/job_callbacks.h"
#include "zip/unzipper.h"

#include <memory>
#include <string>

namespace bk {

class TUnCompressData : public TObject {
public:
    TUnCompressData();
    ~TUnCompressData() override;
    TUnCompressData(const TUnCompressData&) = delete;
    TUnCompressData& operator=(const TUnCompressData&) = delete;

    std::string ClassName() const override { return "TUnCompressData"; }

    // Installed on the reader at once: its overall percentage and its completion.
    void SetOnProgress(TJobProgressEvent handler);
    void SetOnComplete(TJobCompleteEvent handler);
    void SetOnError(TJobErrorEvent handler) { onError_ = std::move(handler); }

    std::string ArchiveName;
    std::string DestFolder;

    // Extracts every entry below DestFolder, replacing files of the same name. False, after
    // one OnError call, when the archive could not be read, a write failed, or an entry's
    // data did not come back intact (its CRC-32 or size did not match).
    bool Execute();

    TUnZipper& Reader() { return *reader_; }

private:
    std::unique_ptr<TUnZipper> reader_;
    TJobProgressEvent onProgress_;
    TJobCompleteEvent onComplete_;
    TJobErrorEvent onError_;
};

} // namespace bk
