// What the compress and the extract job share: the archive's name, the error callback, the
// files left out, and one run that turns whatever goes wrong into false and one callback.
#pragma once

#include "jobs/archive_job.h"
#include "platform/persistent.h"

#include <string>
#include <utility>
#include <vector>

namespace bk {

// Job is the interface the job offers (CompressJob, ExtractJob).
template <class Job> class TArchiveJobBase : public TObject, public Job {
public:
    void SetOnError(TJobErrorEvent handler) override { onError_ = std::move(handler); }
    void SetArchiveName(const std::string& archiveName) override { archiveName_ = archiveName; }

    // Runs the engine through Run and lets it go through Finish. True when Run finished and
    // nothing was left out; false, after the error callback (when set), when Run raised or
    // returned false, or a file was left out.
    bool Execute() final {
        skipped_.clear();
        bool finished = false;
        try {
            finished = Run();
        } catch (...) {
            // The job's contract: whatever went wrong ends here, as one callback and false.
        }
        Finish();
        if (finished && skipped_.empty()) {
            return true;
        }
        if (onError_) {
            onError_(this);
        }
        return false;
    }

    // What the last Execute left out.
    const std::vector<TJobSkip>& Skipped() const override { return skipped_; }

protected:
    TArchiveJobBase() = default;

    // Sets the engine up and runs it; true when it ran to its end. May raise.
    virtual bool Run() = 0;
    // After Run, also when it raised: the engine's per-run callbacks taken away, and what it
    // learnt only at its end added to the files left out.
    virtual void Finish() = 0;

    std::string archiveName_;
    std::vector<TJobSkip> skipped_;

private:
    TJobErrorEvent onError_;
};

} // namespace bk
