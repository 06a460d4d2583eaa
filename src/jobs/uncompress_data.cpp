// The extract job over the archive reader.
#include "jobs/uncompress_data.h"

#include "jobs/entry_names.h"
#include "platform/path.h"

#include <algorithm>

namespace bk {

TUnCompressData::TUnCompressData() : unzipper_(std::make_unique<TUnZipper>()) {}

TUnCompressData::~TUnCompressData() = default;

void TUnCompressData::SetOnProgress(TJobProgressEvent handler) {
    unzipper_->OnTotalPercentDone = std::move(handler);
}

void TUnCompressData::SetOnComplete(TJobCompleteEvent handler) {
    unzipper_->OnUnZipComplete = std::move(handler);
}

void TUnCompressData::SetOnFile(TJobFileEvent handler) {
    unzipper_->OnStartUnZip = [handler = std::move(handler)](TObject*, int32_t, std::string& fname,
                                                             bool&) {
        if (handler) {
            handler(fname);
        }
    };
}

std::string TUnCompressData::DestinationOf(const std::string& entryOrPath) const {
    if (entryOrPath.rfind(destFolder_, 0) == 0 && !destFolder_.empty()) {
        return entryOrPath;
    }
    return WithTrailingBackslash(destFolder_) + entryOrPath;
}

bool TUnCompressData::Run() {
    // An entry that is damaged, encrypted or whose destination cannot be replaced is left out
    // by the reader, which goes on with the next one. For a restore that is a failure all the
    // same: the package file it stood for is not back, and the user must hear which one.
    unzipper_->OnBadCRC = [this](TObject*, uint32_t, uint32_t, int32_t index) {
        skipped_.push_back(
            {DestinationOf(unzipper_->Entry(index).FullName()), TJobSkipCause::Damaged});
    };
    unzipper_->OnSkippingFile = [this](TObject*, TSkipReason reason, const std::string& fname,
                                       int32_t, bool&) {
        skipped_.push_back({DestinationOf(fname), reason == srBadPassword
                                                      ? TJobSkipCause::Encrypted
                                                      : TJobSkipCause::NotReplaced});
    };
    unzipper_->Password.clear();
    // A backup is one file: one without an end record (cut short, or emptied) is not an
    // archive to restore from, never an archive that holds no packages.
    unzipper_->IncompleteZipMode = izAssumeNotAZip;
    unzipper_->SetZipName(archiveName_);
    unzipper_->OpenArchive();
    unzipper_->DoAll = false;
    unzipper_->SetDestDir(destFolder_);
    if (extensions_.empty()) {
        unzipper_->FilesList.push_back("*.*");
        unzipper_->RecreateDirs = true;
    } else {
        // The entries are chosen here, by their whole stored name, before the reader turns any
        // into a path; an accepted name holds no wildcard character, so as a mask it matches
        // that name alone. No folder is made: an accepted name has no folder part.
        unzipper_->RecreateDirs = false;
        for (int32_t i = 0; i < unzipper_->Count(); ++i) {
            const std::string name = unzipper_->Entry(i).FullName();
            if (IsPlainFileName(name, extensions_)) {
                if (!onlySome_ || std::find(only_.begin(), only_.end(), name) != only_.end()) {
                    unzipper_->FilesList.push_back(name);
                }
            } else {
                skipped_.push_back({DestinationOf(name), TJobSkipCause::ForeignName});
            }
        }
    }
    unzipper_->OverwriteMode = Always;
    unzipper_->RetainAttributes = true;
    unzipper_->UnZip();
    return true;
}

void TUnCompressData::Finish() {
    unzipper_->OnBadCRC = nullptr;
    unzipper_->OnSkippingFile = nullptr;
    // So is a package file whose entry a damaged directory still names but whose data the
    // repair could not find.
    for (const std::string& lost : unzipper_->LostEntries) {
        skipped_.push_back({DestinationOf(lost), TJobSkipCause::Damaged});
    }
}

std::unique_ptr<ExtractJob> MakeExtractJob() {
    return std::make_unique<TUnCompressData>();
}

} // namespace bk
