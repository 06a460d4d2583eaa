// The writer's settings: defaults, setters that reach other settings, copying, loading.
#include "zip/zipper.h"

#include "platform/code_page.h"
#include "zip/zipper_run.h"

namespace bk {

void TMultiZipInfo::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TMultiZipInfo*>(source);
    if (other == nullptr) {
        TPersistent::Assign(source);
        return;
    }
    BlockSize = other->BlockSize;
    FirstBlockSize = other->FirstBlockSize;
    SaveOnFirstDisk = other->SaveOnFirstDisk;
    SaveZipInfoOnFirstDisk = other->SaveZipInfoOnFirstDisk;
    MultiMode = other->MultiMode;
    CheckDiskLabels = other->CheckDiskLabels;
    WriteDiskLabels = other->WriteDiskLabels;
}

TZipper::TZipper(TComponent* owner) : TUnZipper(owner) {}

TZipper::~TZipper() = default;

void TZipper::SetStorePaths(bool value) {
    if (value == storePaths_) {
        return;
    }
    storePaths_ = value;
    if (!value) {
        storeVolumes_ = false;
        relativePaths_ = false;
    }
}

void TZipper::SetRelativePaths(bool value) {
    if (value == relativePaths_) {
        return;
    }
    relativePaths_ = value;
    if (value) {
        storePaths_ = true;
        Recurse = true;
    }
}

void TZipper::SetStoreVolumes(bool value) {
    if (value == storeVolumes_) {
        return;
    }
    storeVolumes_ = value;
    if (value) {
        storePaths_ = true;
    }
}

void TZipper::SetMaskBit(uint32_t bit, bool value) {
    attributeMask_ = value ? (attributeMask_ | bit) : (attributeMask_ & ~bit);
}

void TZipper::SetCheckDiskLabels(bool value) {
    multiZipInfo_.CheckDiskLabels = value;
    TUnZipper::SetCheckDiskLabels(value);
}

void TZipper::SetMultiDiskMode(TMultiMode value) {
    multiZipInfo_.MultiMode = value;
    TUnZipper::SetMultiDiskMode(value);
}

void TZipper::SetZipName(const std::string& value) {
    if (!Designing && AnsiCompareText(value, ZipName()) == 0) {
        return;
    }
    TUnZipper::SetZipName(value);
}

void TZipper::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TZipper*>(source);
    TUnZipper::Assign(source);
    if (other == nullptr) {
        return;
    }
    PackLevel = other->PackLevel;
    Recurse = other->Recurse;
    Dispose = other->Dispose;
    storePaths_ = other->storePaths_;
    relativePaths_ = other->relativePaths_;
    storeVolumes_ = other->storeVolumes_;
    ZipAction = other->ZipAction;
    multiZipInfo_.Assign(&other->multiZipInfo_);
    Store83Names = other->Store83Names;
    TempPath = other->TempPath;
    SkipIfArchiveBitNotSet = other->SkipIfArchiveBitNotSet;
    ResetArchiveBitOnZip = other->ResetArchiveBitOnZip;
    ExcludeList = other->ExcludeList;
    NoCompressList = other->NoCompressList;
    AddDirEntriesOnRecurse = other->AddDirEntriesOnRecurse;
    OnStartZip = other->OnStartZip;
    OnStartZipInfo = other->OnStartZipInfo;
    OnEndZip = other->OnEndZip;
    OnDisposeFile = other->OnDisposeFile;
    OnDeleteEntry = other->OnDeleteEntry;
    OnNoSuchFile = other->OnNoSuchFile;
    OnZipComplete = other->OnZipComplete;
    OnUpdate = other->OnUpdate;
}

void TZipper::Loaded() {
    TUnZipper::Loaded();
    TUnZipper::SetCheckDiskLabels(multiZipInfo_.CheckDiskLabels);
    TUnZipper::SetMultiDiskMode(multiZipInfo_.MultiMode);
}

} // namespace bk
