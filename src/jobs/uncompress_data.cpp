// The extract job over the archive reader.
#include "jobs/uncompress_data.h"

namespace bk {

TUnCompressData::TUnCompressData() : unzipper_(std::make_unique<TUnZipper>()) {}

TUnCompressData::~TUnCompressData() = default;

void TUnCompressData::SetOnProgress(TJobProgressEvent handler) {
    unzipper_->OnTotalPercentDone = std::move(handler);
}

void TUnCompressData::SetOnComplete(TJobCompleteEvent handler) {
    unzipper_->OnUnZipComplete = std::move(handler);
}

bool TUnCompressData::Execute() {
    try {
        unzipper_->Password.clear();
        unzipper_->SetZipName(archiveName_);
        unzipper_->OpenArchive();
        unzipper_->FilesList.push_back("*.*");
        unzipper_->DoAll = false;
        unzipper_->SetDestDir(destFolder_);
        unzipper_->RecreateDirs = true;
        unzipper_->OverwriteMode = Always;
        unzipper_->RetainAttributes = true;
        unzipper_->UnZip();
        return true;
    } catch (...) {
        // The job's contract: whatever went wrong ends here, as one callback and false.
        if (onError_)
            onError_(this);
        return false;
    }
}

} // namespace bk
