// The compress job over the archive writer.
#include "jobs/compress_data.h"

#include "platform/text.h"

namespace bk {

TCompressData::TCompressData() : zipper_(std::make_unique<TZipper>()) {}

TCompressData::~TCompressData() = default;

void TCompressData::SetOnProgress(TJobProgressEvent handler) {
    zipper_->OnTotalPercentDone = std::move(handler);
}

void TCompressData::SetOnComplete(TJobCompleteEvent handler) {
    zipper_->OnZipComplete = std::move(handler);
}

void TCompressData::SetFiles(const std::string& files) {
    files_ = files;
    zipper_->FilesList = SplitLines(files);
}

bool TCompressData::Execute() {
    try {
        zipper_->SetZipName(archiveName_);
        zipper_->RecreateDirs = true;
        zipper_->SetStorePaths(true);
        zipper_->Password.clear();
        zipper_->Recurse = true;
        // Turns StorePaths and Recurse on with it; all three end up true.
        zipper_->SetRelativePaths(true);
        zipper_->SetRootDir(sourceFolder_);
        zipper_->Zip();
        return true;
    } catch (...) {
        // The job's contract: whatever went wrong ends here, as one callback and false.
        if (onError_)
            onError_(this);
        return false;
    }
}

} // namespace bk
