// The compress job: creates or updates one archive from a file list, any error turned into a
// false result and one error callback.
#pragma once

#include "jobs/archive_job.h"
#include "zip/zipper.h"

#include <memory>

namespace bk {

class TCompressData : public TObject, public CompressJob {
public:
    TCompressData();
    ~TCompressData() override;
    TCompressData(const TCompressData&) = delete;
    TCompressData& operator=(const TCompressData&) = delete;

    std::string ClassName() const override { return "TCompressData"; }

    // Progress and completion go straight to the writer's events; errors stay with the job.
    void SetOnProgress(TJobProgressEvent handler) override;
    void SetOnComplete(TJobCompleteEvent handler) override;
    void SetOnError(TJobErrorEvent handler) override { onError_ = std::move(handler); }
    void SetOnFile(TJobFileEvent handler) override;

    // Full paths, one per line; replaces the writer's file list at once.
    void SetFiles(const std::string& files) override;
    const std::string& Files() const { return files_; }
    void SetSourceFolder(const std::string& folder) override { sourceFolder_ = folder; }
    const std::string& SourceFolder() const { return sourceFolder_; }
    void SetArchiveName(const std::string& archiveName) override { archiveName_ = archiveName; }
    const std::string& ArchiveName() const { return archiveName_; }

    // Runs the writer: entries named relative to SourceFolder, an existing archive updated.
    // An existing archive whose directory cannot be read is set aside ("<archive>.damaged") and a
    // fresh one written in its place. The written archive is then tested entry by entry.
    // True when every file was stored and the test passed; false (after the error callback,
    // when set) when the writer raised, a file had to be left out, or the test failed.
    bool Execute() override;

    // What the last Execute left out, in the order the writer met the files.
    const std::vector<TJobSkip>& Skipped() const override { return skipped_; }
    // Whether the last Execute wrote the archive but its test failed.
    bool VerifyFailed() const override { return verifyFailed_; }
    // Where the last Execute set a damaged archive aside; empty when it did not.
    const std::string& DamagedArchiveKeptAs() const override { return damagedKeptAs_; }

    TZipper& Zipper() { return *zipper_; }

private:
    std::unique_ptr<TZipper> zipper_;
    std::string files_;
    std::string sourceFolder_;
    std::string archiveName_;
    TJobErrorEvent onError_;
    std::vector<TJobSkip> skipped_;
    bool verifyFailed_ = false;
    std::string damagedKeptAs_;
};

} // namespace bk
