// The compress job: creates or updates one archive from a file list, any error turned into a
// false result and one error callback.
#pragma once

#include "jobs/archive_job_base.h"
#include "zip/zipper.h"

#include <memory>

namespace bk {

class TCompressData : public TArchiveJobBase<CompressJob> {
public:
    TCompressData();
    ~TCompressData() override;
    TCompressData(const TCompressData&) = delete;
    TCompressData& operator=(const TCompressData&) = delete;

    std::string ClassName() const override { return "TCompressData"; }

    // Progress and completion go straight to the writer's events; errors stay with the job.
    void SetOnProgress(TJobProgressEvent handler) override;
    void SetOnComplete(TJobCompleteEvent handler) override;
    void SetOnFile(TJobFileEvent handler) override;

    // Full paths, one per line; replaces the writer's file list at once.
    void SetFiles(const std::string& files) override;
    void SetSourceFolder(const std::string& folder) override { sourceFolder_ = folder; }
    void SetBaseArchive(const std::string& archive) override { baseArchive_ = archive; }

    // Whether the last Execute wrote the archive but its test failed.
    bool VerifyFailed() const override { return verifyFailed_; }
    // Where the last Execute set a damaged archive aside; empty when it did not.
    const std::string& DamagedArchiveKeptAs() const override { return damagedKeptAs_; }
    void SetStoreOnly(bool storeOnly) override { storeOnly_ = storeOnly; }

protected:
    // Runs the writer: entries named relative to the source folder, an existing archive
    // updated. An existing archive whose directory cannot be read is set aside
    // ("<archive>.damaged") and a fresh one written in its place. The written archive is then
    // tested entry by entry. The job fails when the writer raised, a file had to be left out
    // (Skipped, in the order the writer met the files), or the test failed.
    bool Run() override;
    void Finish() override;

private:
    std::unique_ptr<TZipper> zipper_;
    std::string sourceFolder_;
    std::string baseArchive_;
    bool verifyFailed_ = false;
    std::string damagedKeptAs_;
    bool storeOnly_ = false;
};

} // namespace bk
