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
    // An entry whose data comes back damaged is left out by the reader, which goes on with
    // the next one. For a restore that is a failure all the same: the package file it stood
    // for is not back, and the user must hear of it rather than read "done".
    int32_t damagedEntries = 0;
    unzipper_->OnBadCRC = [&damagedEntries](TObject*, uint32_t, uint32_t, int32_t) {
        ++damagedEntries;
    };
    bool finished = false;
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
        finished = true;
    } catch (...) {
        // The job's contract: whatever went wrong ends here, as one callback and false.
    }
    unzipper_->OnBadCRC = nullptr;
    // So is a package file whose entry a damaged directory still names but whose data the
    // repair could not find.
    if (finished && damagedEntries == 0 && unzipper_->LostEntries.empty()) {
        return true;
    }
    if (onError_)
        onError_(this);
    return false;
}

} // namespace bk
