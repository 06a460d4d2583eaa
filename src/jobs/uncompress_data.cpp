// The extract job: fixed reader settings, and one error report for whatever went wrong.
#include "jobs/uncompress_data.h"

namespace bk {

TUnCompressData::TUnCompressData() : reader_(std::make_unique<TUnZipper>()) {}

TUnCompressData::~TUnCompressData() = default;

void TUnCompressData::SetOnProgress(TJobProgressEvent handler) {
    onProgress_ = std::move(handler);
    reader_->OnTotalPercentDone = onProgress_;
}

void TUnCompressData::SetOnComplete(TJobCompleteEvent handler) {
    onComplete_ = std::move(handler);
    reader_->OnUnZipComplete = onComplete_;
}

bool TUnCompressData::Execute() {
    // An entry whose data comes back damaged is left out by the reader, which goes on with
    // the next one. For a restore that is a failure all the same: the package file it stood
    // for is not back, and the user must hear of it rather than read "done".
    int32_t damagedEntries = 0;
    reader_->OnBadCRC = [&damagedEntries](TObject*, uint32_t, uint32_t, int32_t) {
        ++damagedEntries;
    };
    try {
        reader_->Password.clear();
        reader_->SetZipName(ArchiveName);
        reader_->OpenArchive();
        reader_->FilesList.push_back("*.*");
        reader_->DoAll = false;
        reader_->SetDestDir(DestFolder);
        reader_->RecreateDirs = true;
        reader_->OverwriteMode = Always;
        reader_->RetainAttributes = true;
        reader_->UnZip();
    } catch (const std::exception&) {
        reader_->OnBadCRC = nullptr;
        if (onError_) {
            onError_(this);
        }
        return false;
    }
    reader_->OnBadCRC = nullptr;
    if (damagedEntries > 0) {
        if (onError_) {
            onError_(this);
        }
        return false;
    }
    return true;
}

} // namespace bk
