// The compress job over the archive writer.
#include "jobs/compress_data.h"

#include "jobs/archive_check.h"
#include "platform/file_system.h"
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

void TCompressData::SetOnFile(TJobFileEvent handler) {
    zipper_->OnStartZip = [handler = std::move(handler)](TObject*, const std::string& fname,
                                                         TZipHeaderInfo&, bool&) {
        if (handler) {
            handler(fname);
        }
    };
}

void TCompressData::SetFiles(const std::string& files) {
    zipper_->FilesList = SplitLines(files);
}

bool TCompressData::Run() {
    verifyFailed_ = false;
    damagedKeptAs_.clear();
    // A file the writer cannot open is left out while it goes on: the backup then lacks it,
    // and the user must hear which one.
    zipper_->OnSkippingFile = [this](TObject*, TSkipReason, const std::string& fname, int32_t,
                                     bool&) {
        skipped_.push_back({fname, TJobSkipCause::Unreadable});
    };
    // With a base archive the writer reads that one and writes the new one under the archive
    // name, so the base is never rewritten, nor even copied, when nothing changed.
    const std::string& base = baseArchive_.empty() ? archiveName_ : baseArchive_;
    zipper_->SetZipName(base);
    zipper_->NewZipName = baseArchive_.empty() ? std::string() : archiveName_;
    zipper_->RecreateDirs = true;
    // The backup holds the package files as they are now, also when one went back to an
    // earlier release.
    zipper_->ReplaceChangedEntries = true;
    zipper_->SetStorePaths(true);
    zipper_->Password.clear();
    zipper_->Recurse = true;
    // Turns StorePaths and Recurse on with it; all three end up true.
    zipper_->SetRelativePaths(true);
    zipper_->SetRootDir(sourceFolder_);
    if (storeOnly_) {
        zipper_->PackLevel = 0;
    }
    // An archive that cannot be opened for update would fail every later backup too; it is
    // kept under another name, never deleted, and a fresh one is written.
    if (FileExists(base) && !ArchiveOpensForUpdate(base)) {
        damagedKeptAs_ = SetDamagedArchiveAside(base);
    }
    // Only an archive that reads back whole counts as saved, and it is read back before it
    // takes the old one's place: a backup that fails its test never costs the last good one.
    bool checked = false;
    zipper_->OnCheckArchive = [this, &checked](TObject*, const std::string& archiveFile) {
        checked = true;
        verifyFailed_ = !ArchiveIsIntact(archiveFile);
        return !verifyFailed_;
    };
    zipper_->Zip();
    // An update that changed nothing wrote nothing: the archive as it stands is the backup. It
    // was read back whole when it was written and its directory was read just now; decoding
    // every entry again would make an unchanged backup cost what /verify costs, which is where
    // a check of the data at rest belongs.
    if (!checked && !FileExists(zipper_->ZipName())) {
        verifyFailed_ = true; // nothing was written and there is no archive either
    }
    return !verifyFailed_;
}

void TCompressData::Finish() {
    zipper_->OnSkippingFile = nullptr;
    zipper_->OnCheckArchive = nullptr;
}

std::unique_ptr<CompressJob> MakeCompressJob() {
    return std::make_unique<TCompressData>();
}

} // namespace bk
