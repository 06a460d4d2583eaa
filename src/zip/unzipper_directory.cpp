// Opening an archive and reading its central directory, with the repair for damaged ones.
#include "platform/file_system.h"
#include "zip/signatures.h"
#include "zip/unzipper.h"
#include "zip/zip_exceptions.h"
#include "zip/zip_messages.h"
#include "ziplib/lfn_file_stream.h"
#include "ziplib/message_pump.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace bk {
namespace {

constexpr uint16_t kArchiveOpenMode = 0x0020; // read only, others may read
constexpr int64_t kSfxRepairStart = 14000;
constexpr int64_t kRepairPumpInterval = 10240;
constexpr int64_t kDataDescriptorSize = 16;

std::unique_ptr<TSortedZip> NewDirectory() {
    auto directory = std::make_unique<TSortedZip>(dupError);
    directory->SortMode = ByNone;
    directory->OwnsItems = true;
    return directory;
}

bool HasExeExtension(const std::string& name) {
    if (name.size() < 4) {
        return false;
    }
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return tail == ".EXE";
}

// The central headers read after a repair, each matched to a rebuilt entry: merged into the
// local header it points at, or found by name when the offsets no longer fit (bytes missing or
// prepended before the entries). A header matched neither way names an entry whose data the
// repair could not find.
class TRepairAccount {
public:
    bool Merge(TSortedZip& directory, const TZipHeaderInfo& central);

private:
    bool NameFound(const TSortedZip& directory, const TZipHeaderInfo& central);

    std::unordered_set<std::string> names_;
    bool namesTaken_ = false;
};

bool TRepairAccount::Merge(TSortedZip& directory, const TZipHeaderInfo& central) {
    int32_t index = 0;
    // A central header is merged into the local header it points at only when both name the
    // same file; one that names another file is no description of it.
    if (directory.Find(&central, index) &&
        directory.Entry(index)->FullName() == central.FullName()) {
        TZipHeaderInfo* match = directory.Entry(index);
        const uint64_t offset = match->LocalHeaderOffset();
        match->Assign(&central);
        match->SetLocalHeaderOffset(offset);
        return true;
    }
    return NameFound(directory, central);
}

bool TRepairAccount::NameFound(const TSortedZip& directory, const TZipHeaderInfo& central) {
    if (!namesTaken_) {
        for (int32_t k = 0; k < directory.Count(); ++k) {
            names_.insert(directory.Entry(k)->FullName());
        }
        namesTaken_ = true;
    }
    if (names_.contains(central.FullName())) {
        return true;
    }
    // A local header has no host byte, so its name was converted from the OEM code page even
    // where the central header of another host kept the stored bytes.
    if ((central.VersionMadeBy >> 8) == 0 || (central.Flags & kFlagUtf8Name) != 0) {
        return false;
    }
    std::string converted = central.FullName();
    central.StoredToName(converted);
    return names_.contains(converted);
}

} // namespace

TStream* TUnZipper::ArchiveStream() const {
    return archiveStream_.get();
}

TDateTime TUnZipper::ArchiveFileDate() const {
    TDateTime value = 0;
    if (archiveStream_ == nullptr ||
        !TryDosDateTimeToDateTime(FileGetDate(archiveStream_->Handle()), value)) {
        return 0;
    }
    return value;
}

void TUnZipper::DiscardDirectory() {
    view_.reset();
    directory_.reset();
    LostEntries.clear();
}

void TUnZipper::AdoptDirectory(std::unique_ptr<TSortedZip> directory) {
    DiscardDirectory();
    directory_ = std::move(directory);
    Sort(SortMode);
}

void TUnZipper::CloseArchiveFileAlways() {
    archiveStream_.reset();
}

void TUnZipper::CloseArchiveFile() {
    if (!KeepZipOpen && !streamMode_) {
        CloseArchiveFileAlways();
    }
}

void TUnZipper::ClearArchive() {
    CloseArchiveFileAlways();
    DiscardDirectory();
    endCentral_->ResetEndRecord();
    Repaired = false;
    ArchiveDate = 0;
    DiskCount = 1;
    SetMultiDiskMode(mmNone);
    if (!streamMode_) {
        zipName_.clear();
    }
}

void TUnZipper::Sort(TZipSortMode mode) {
    view_.reset();
    if (mode != ByNone && directory_) {
        view_ = std::make_unique<TSortedZip>(dupAccept);
        view_->SortMode = mode;
        view_->OwnsItems = false;
        for (int32_t i = 0; i < directory_->Count(); ++i) {
            view_->Add(directory_->Entry(i));
        }
    }
    SortMode = mode;
}

void TUnZipper::OpenArchive() {
    struct CloseOnExit {
        TUnZipper& self;
        ~CloseOnExit() { self.CloseArchiveFile(); }
    } closeOnExit{*this};
    try {
        EnsureOpen();
    } catch (const EIncompleteZip&) {
        // Not an archive, or one disk of a set: there is no directory. OnInCompleteZip has
        // had its say inside the read; asking again while it keeps izAssumeMulti would only
        // fail again, for ever, so the component is left without a directory.
        CloseArchiveFileAlways();
    } catch (...) {
        ClearArchive();
        throw;
    }
}

void TUnZipper::EnsureOpen() {
    if (!archiveStream_) {
        archiveStream_ = std::make_unique<TLFNFileStream>(zipName_, StreamBufferSize,
                                                          FlushFilesOnClose, kArchiveOpenMode);
    }
    if (!directory_ || (!streamMode_ && ArchiveFileDate() != ArchiveDate)) {
        ReadDirectory();
    }
}

void TUnZipper::ReadDirectory() {
    TStream* stream = archiveStream_.get();
    TEndCentral& end = *endCentral_;
    ArchiveDate = streamMode_ ? Now() : ArchiveFileDate();
    DiscardDirectory();

    bool found = end.LocateEndRecord(*stream);
    if (found && end.CentralStartDisk() > end.DiskNumber()) {
        found = false;
    }
    // An empty file has no end record. The default mode keeps it as the empty archive a
    // writer starts from; a reader told how to take a file without an end record (as no
    // archive, or as a damaged one to rebuild from local headers, of which it holds none)
    // takes an empty file that way too, rather than as an archive that passes every test.
    if (found && IncompleteZipMode != izAssumeMulti && stream->GetSize() == 0) {
        found = false;
    }
    uint64_t directoryEnd = 0;
    if (found) {
        CurrentDisk = end.DiskNumber();
        // The last disk of a set: the other disks are not read here, so a directory that
        // needs them fails below as a damaged one.
        SetMultiDiskMode(end.DiskNumber() > 0 ? mmBlocks : mmNone);
        const uint64_t offset = std::min<uint64_t>(end.CentralOffset(), INT64_MAX);
        directoryEnd = offset + std::min<uint64_t>(end.CentralSize(), INT64_MAX - offset);
        if (end.TotalEntries() > 0 || end.CentralSize() > 0) {
            stream->Seek(static_cast<int64_t>(offset), soBeginning);
        }
    } else {
        TIncompleteZipMode mode = IncompleteZipMode;
        if (OnInCompleteZip) {
            OnInCompleteZip(this, mode);
            IncompleteZipMode = mode;
        }
        switch (mode) {
        case izAssumeNotAZip:
            throw ENotAZipFile(LoadZipMessage(kMsgNotAZipFile));
        case izAssumeMulti:
            throw EIncompleteZip(LoadZipMessage(kMsgIncompleteZip));
        case izAssumeBad:
            if (!RepairDirectory()) {
                ClearArchive();
                throw EBadZipFile(LoadZipMessage(kMsgNotAZipFile));
            }
            stream->Seek(static_cast<int64_t>(end.CentralOffset()), soBeginning);
            break;
        }
    }
    if (!directory_) {
        directory_ = NewDirectory();
    }
    DiskCount = end.DiskNumber() + 1;

    auto failBadly = [this] {
        ClearArchive();
        throw EBadZipFile(LoadZipMessage(kMsgNotAZipFile));
    };
    auto repairAndRestart = [&]() {
        if (GetMultiDiskMode() != mmNone || !RepairDirectory()) {
            failBadly();
        }
        stream->Seek(static_cast<int64_t>(end.CentralOffset()), soBeginning);
    };
    TRepairAccount account;

    int64_t previousExtraLength = 0;
    TZipHeaderInfo* previous = nullptr;
    uint64_t i = 0;
    for (;;) {
        // The count ends the walk unless the directory's extent says more records follow: a
        // count that wrapped past 65535 without Zip64 (65536 entries count as 0), or one that
        // is plainly wrong. After a repair every central header that follows the local ones is
        // read, so that each entry the directory names is found or reported lost.
        const bool counted = i < end.TotalEntries();
        if (!counted && !Repaired && stream->GetPosition() >= static_cast<int64_t>(directoryEnd)) {
            break;
        }
        if (DoProcessMessages) {
            DrainMessageQueue();
        }
        std::unique_ptr<TZipHeaderInfo> entry = NewHeader();
        bool ok = entry->ReadCentralHeader(stream);
        if (!ok && !counted) {
            // Past the count only whole records are taken; what follows is not the directory.
            break;
        }
        if (!ok && previousExtraLength > 0 && previous != nullptr) {
            // Some writers declare an extra field they never wrote: the "missing" bytes were
            // this header's start. Take the previous entry as having none and read again.
            previous->CentralExtraLength = 0;
            previous->SourceExtraLength = 0;
            previous->Zip64BlockLength = 0;
            stream->Seek(-previousExtraLength, soCurrent);
            ok = entry->ReadCentralHeader(stream);
        }
        previous = nullptr;
        previousExtraLength = 0;

        if (!ok) {
            if (Repaired) {
                break;
            }
            repairAndRestart();
            i = 0;
            continue;
        }
        const int64_t skip = entry->CentralExtraLength + entry->FileCommentLength;
        if (Repaired) {
            if (!account.Merge(*directory_, *entry)) {
                LostEntries.push_back(entry->FullName());
            }
            stream->Seek(skip, soCurrent);
            ++i;
            continue;
        }
        try {
            directory_->Add(entry.get());
        } catch (const Exception&) {
            // Two central headers for one local header.
            repairAndRestart();
            i = 0;
            continue;
        }
        TZipHeaderInfo* added = entry.release();
        stream->Seek(skip, soCurrent);
        if (added->CentralExtraLength > 0) {
            previousExtraLength = skip - added->FileCommentLength;
            previous = added;
        }
        ++i;
    }
    CurrentDisk = end.DiskNumber();
    Sort(SortMode);
}

bool TUnZipper::RepairDirectory() {
    if (Repaired) {
        return false;
    }
    Repaired = true;
    DiscardDirectory();
    TStream& stream = *archiveStream_;
    TEndCentral& end = *endCentral_;
    const uint8_t* signature = ZipSignatures().localBytes;

    int64_t position = HasExeExtension(zipName_) ? kSfxRepairStart : 0;
    stream.Seek(position, soBeginning);
    // The scan keeps the last four bytes seen, so a signature across buffer reads is found.
    std::array<uint8_t, 4> window{};
    int filled = 0;
    int64_t sinceLastPump = 0;
    int64_t signatureAt = -1;
    uint8_t chunk[4096];
    while (signatureAt < 0) {
        const int32_t got = stream.Read(chunk, sizeof chunk);
        if (got <= 0) {
            return false;
        }
        for (int32_t k = 0; k < got; ++k) {
            window = {window[1], window[2], window[3], chunk[k]};
            ++position;
            if (++filled < 4) {
                continue;
            }
            if (window[0] == signature[0] && window[1] == signature[1] &&
                window[2] == signature[2] && window[3] == signature[3]) {
                // A version needed of 10.0 or more is no local header but data that looks
                // like one: scan on.
                uint8_t version[2];
                stream.Seek(position, soBeginning);
                if (stream.Read(version, 2) != 2) {
                    return false;
                }
                if (version[1] < 10) {
                    signatureAt = position - 4;
                    break;
                }
                stream.Seek(position + got - k - 1, soBeginning);
            }
        }
        sinceLastPump += got;
        if (sinceLastPump >= kRepairPumpInterval) {
            sinceLastPump = 0;
            if (DoProcessMessages) {
                DrainMessageQueue();
            }
        }
    }

    stream.Seek(signatureAt, soBeginning);
    directory_ = NewDirectory();
    for (;;) {
        std::unique_ptr<TZipHeaderInfo> entry = NewHeader();
        const int64_t headerAt = stream.GetPosition();
        if (!entry->ReadLocalHeader(stream)) {
            break;
        }
        if (DoProcessMessages) {
            DrainMessageQueue();
        }
        const uint64_t packed = std::min<uint64_t>(entry->CompressedSize(), INT64_MAX / 2);
        int64_t next =
            stream.GetPosition() + entry->LocalExtraLength + static_cast<int64_t>(packed);
        if (entry->HasDataDescriptor()) {
            next += kDataDescriptorSize;
        }
        try {
            directory_->Add(entry.get());
        } catch (const Exception&) {
            stream.Seek(headerAt, soBeginning);
            break;
        }
        entry.release();
        stream.Seek(next, soBeginning);
    }

    end.SetDiskNumber(0);
    CurrentDisk = 0;
    end.SetCentralOffset(static_cast<uint64_t>(stream.GetPosition()));
    end.SetTotalEntries(static_cast<uint64_t>(directory_->Count()));
    DiskCount = 1;
    return true;
}

} // namespace bk
