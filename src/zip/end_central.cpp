// Finding, reading and writing the end of central directory record and its Zip64 companions.
#include "zip/end_central.h"

#include "zip/record_bytes.h"
#include "zip/signatures.h"

#include <algorithm>
#include <vector>

namespace bk {

void TEndCentral::ResetEndRecord() {
    Signature = ZipSignatures().end;
    DiskNumberField = 0;
    CentralStartDiskField = 0;
    EntriesOnDiskField = 0;
    TotalEntriesField = 0;
    CentralSizeField = 0;
    CentralOffsetField = 0;
    CommentLength = 0;
    archiveComment_.reset();
    CommentPosition = 0;
    CommentChanged = false;
    Zip64End.reset();
    Zip64Locator.reset();
}

const std::string& TEndCentral::ArchiveCommentText() const {
    static const std::string empty;
    return archiveComment_ ? *archiveComment_ : empty;
}

void TEndCentral::SetArchiveCommentText(const std::string& value) {
    archiveComment_ = value.substr(0, 0xFFFF);
    CommentLength = static_cast<uint16_t>(archiveComment_->size());
}

// --- accessors --------------------------------------------------------------------------

uint32_t TEndCentral::DiskNumber() const {
    return DiskNumberField == 0xFFFF && Zip64End ? Zip64End->diskNumber : DiskNumberField;
}
uint32_t TEndCentral::CentralStartDisk() const {
    return CentralStartDiskField == 0xFFFF && Zip64End ? Zip64End->centralStartDisk
                                                       : CentralStartDiskField;
}
uint64_t TEndCentral::EntriesOnDisk() const {
    return EntriesOnDiskField == 0xFFFF && Zip64End ? Zip64End->entriesOnDisk : EntriesOnDiskField;
}
uint64_t TEndCentral::TotalEntries() const {
    return TotalEntriesField == 0xFFFF && Zip64End ? Zip64End->totalEntries : TotalEntriesField;
}
uint64_t TEndCentral::CentralSize() const {
    return CentralSizeField == 0xFFFFFFFF && Zip64End ? Zip64End->centralSize : CentralSizeField;
}
uint64_t TEndCentral::CentralOffset() const {
    return CentralOffsetField == 0xFFFFFFFF && Zip64End ? Zip64End->centralOffset
                                                        : CentralOffsetField;
}

TZip64EndRecord& TEndCentral::EnsureZip64End() {
    if (!Zip64End) {
        Zip64End.emplace();
    }
    return *Zip64End;
}

void TEndCentral::CopyCountsToZip64() {
    if (!Zip64End) {
        return;
    }
    if (EntriesOnDiskField != 0xFFFF) {
        Zip64End->entriesOnDisk = EntriesOnDiskField;
    }
    if (TotalEntriesField != 0xFFFF) {
        Zip64End->totalEntries = TotalEntriesField;
    }
    if (CentralSizeField != 0xFFFFFFFF) {
        Zip64End->centralSize = CentralSizeField;
    }
}

void TEndCentral::SetDiskNumber(uint32_t value) {
    if (value > 0xFFFE) {
        EnsureZip64End().diskNumber = value;
        DiskNumberField = 0xFFFF;
    } else {
        DiskNumberField = static_cast<uint16_t>(value);
    }
    CopyCountsToZip64();
}

void TEndCentral::SetCentralStartDisk(uint32_t value) {
    if (value > 0xFFFE) {
        EnsureZip64End().centralStartDisk = value;
        CentralStartDiskField = 0xFFFF;
    } else {
        CentralStartDiskField = static_cast<uint16_t>(value);
    }
    CopyCountsToZip64();
}

void TEndCentral::SetEntriesOnDisk(uint64_t value) {
    if (value > 0xFFFE) {
        EnsureZip64End().entriesOnDisk = value;
        EntriesOnDiskField = 0xFFFF;
    } else {
        EntriesOnDiskField = static_cast<uint16_t>(value);
    }
    CopyCountsToZip64();
}

void TEndCentral::SetTotalEntries(uint64_t value) {
    if (value > 0xFFFE) {
        EnsureZip64End().totalEntries = value;
        TotalEntriesField = 0xFFFF;
    } else {
        TotalEntriesField = static_cast<uint16_t>(value);
    }
    CopyCountsToZip64();
}

void TEndCentral::SetCentralSize(uint64_t value) {
    if (value > 0xFFFFFFFE) {
        EnsureZip64End().centralSize = value;
        CentralSizeField = 0xFFFFFFFF;
    } else {
        CentralSizeField = static_cast<uint32_t>(value);
    }
    CopyCountsToZip64();
}

void TEndCentral::SetCentralOffset(uint64_t value) {
    if (value > 0xFFFFFFFE) {
        EnsureZip64End().centralOffset = value;
        CentralOffsetField = 0xFFFFFFFF;
    } else {
        CentralOffsetField = static_cast<uint32_t>(value);
    }
    CopyCountsToZip64();
}

// --- copying ----------------------------------------------------------------------------

void TEndCentral::Assign(const TPersistent* source) {
    if (const auto* end = dynamic_cast<const TEndCentral*>(source)) {
        if (end != this) {
            end->AssignTo(this);
        }
        return;
    }
    TPersistent::Assign(source);
}

void TEndCentral::AssignTo(TPersistent* destination) const {
    auto* end = dynamic_cast<TEndCentral*>(destination);
    if (end == nullptr) {
        TPersistent::AssignTo(destination);
        return;
    }
    if (end == this) {
        return;
    }
    end->Signature = Signature;
    end->DiskNumberField = DiskNumberField;
    end->CentralStartDiskField = CentralStartDiskField;
    end->EntriesOnDiskField = EntriesOnDiskField;
    end->TotalEntriesField = TotalEntriesField;
    end->CentralSizeField = CentralSizeField;
    end->CentralOffsetField = CentralOffsetField;
    end->CommentLength = CommentLength;
    end->archiveComment_ = archiveComment_;
    if (archiveComment_) {
        end->CommentLength = static_cast<uint16_t>(archiveComment_->size());
    }
    end->CommentPosition = CommentPosition;
}

// --- reading and writing ----------------------------------------------------------------

bool TEndCentral::LocateEndRecord(TStream& stream) {
    const int64_t size = stream.GetSize();
    if (size < kEndRecordSize) {
        return size == 0;
    }
    const auto window = static_cast<int32_t>(std::min<int64_t>(kEndRecordSearchWindow, size));
    const int64_t windowStart = size - window;
    std::vector<uint8_t> buffer(static_cast<size_t>(window));
    stream.Seek(windowStart, soBeginning);
    if (stream.Read(buffer.data(), window) != window) {
        return false;
    }
    const TZipSignatures& signatures = ZipSignatures();
    int32_t found = -1;
    for (int32_t i = window - kEndRecordSize; i >= 0; --i) {
        if (buffer[i] == signatures.endFirstByte && GetU32(&buffer[i]) == signatures.end) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        return false;
    }
    const uint8_t* r = &buffer[found];
    Signature = GetU32(r);
    DiskNumberField = GetU16(r + 4);
    CentralStartDiskField = GetU16(r + 6);
    EntriesOnDiskField = GetU16(r + 8);
    TotalEntriesField = GetU16(r + 10);
    CentralSizeField = GetU32(r + 12);
    CentralOffsetField = GetU32(r + 16);
    CommentLength = GetU16(r + 20);
    archiveComment_.reset();
    CommentChanged = false;
    CommentPosition = windowStart + found + kEndRecordSize;
    Zip64End.reset();
    Zip64Locator.reset();

    if (found >= kZip64LocatorSize &&
        GetU32(&buffer[found - kZip64LocatorSize]) == kZip64LocatorSignature) {
        const uint8_t* l = &buffer[found - kZip64LocatorSize];
        TZip64Locator locator;
        locator.endRecordDisk = GetU32(l + 4);
        locator.endRecordOffset = GetU64(l + 8);
        locator.totalDisks = GetU32(l + 16);
        Zip64Locator = locator;
        // The Zip64 values are taken only from a whole record with the right signature;
        // otherwise the classic fields stand as they are.
        uint8_t z[kZip64EndRecordSize];
        if (locator.endRecordOffset <= static_cast<uint64_t>(size - kZip64EndRecordSize) &&
            stream.Seek(static_cast<int64_t>(locator.endRecordOffset), soBeginning) ==
                static_cast<int64_t>(locator.endRecordOffset) &&
            stream.Read(z, kZip64EndRecordSize) == kZip64EndRecordSize &&
            GetU32(z) == kZip64EndRecordSignature) {
            TZip64EndRecord& e = EnsureZip64End();
            e.recordSize = GetU64(z + 4);
            e.versionMadeBy = GetU16(z + 12);
            e.versionNeeded = GetU16(z + 14);
            e.diskNumber = GetU32(z + 16);
            e.centralStartDisk = GetU32(z + 20);
            e.entriesOnDisk = GetU64(z + 24);
            e.totalEntries = GetU64(z + 32);
            e.centralSize = GetU64(z + 40);
            e.centralOffset = GetU64(z + 48);
        }
    }
    return true;
}

void TEndCentral::WriteEndRecord(TStream& output) {
    if (Zip64End) {
        TZip64Locator& locator = Zip64Locator ? *Zip64Locator : Zip64Locator.emplace();
        locator.endRecordOffset = static_cast<uint64_t>(output.GetPosition());
        locator.endRecordDisk = DiskNumberField;
        locator.totalDisks = DiskNumberField + 1u;
        TZip64EndRecord& e = *Zip64End;
        bool escaped = false;
        auto copy16 = [&escaped](uint16_t field, auto& target) {
            if (field == 0xFFFF) {
                escaped = true;
            } else {
                target = field;
            }
        };
        copy16(CentralStartDiskField, e.centralStartDisk);
        copy16(DiskNumberField, e.diskNumber);
        copy16(EntriesOnDiskField, e.entriesOnDisk);
        copy16(TotalEntriesField, e.totalEntries);
        if (CentralSizeField == 0xFFFFFFFF) {
            escaped = true;
        } else {
            e.centralSize = CentralSizeField;
        }
        if (CentralOffsetField == 0xFFFFFFFF) {
            escaped = true;
        } else {
            e.centralOffset = CentralOffsetField;
        }
        if (escaped) {
            uint8_t z[kZip64EndRecordSize + kZip64LocatorSize];
            PutU32(z, kZip64EndRecordSignature);
            PutU64(z + 4, e.recordSize);
            PutU16(z + 12, e.versionMadeBy);
            PutU16(z + 14, e.versionNeeded);
            PutU32(z + 16, e.diskNumber);
            PutU32(z + 20, e.centralStartDisk);
            PutU64(z + 24, e.entriesOnDisk);
            PutU64(z + 32, e.totalEntries);
            PutU64(z + 40, e.centralSize);
            PutU64(z + 48, e.centralOffset);
            uint8_t* l = z + kZip64EndRecordSize;
            PutU32(l, kZip64LocatorSignature);
            PutU32(l + 4, locator.endRecordDisk);
            PutU64(l + 8, locator.endRecordOffset);
            PutU32(l + 16, locator.totalDisks);
            output.WriteBuffer(z, sizeof z);
        } else {
            Zip64End.reset();
            Zip64Locator.reset();
        }
    }
    uint8_t r[kEndRecordSize];
    PutU32(r, Signature);
    PutU16(r + 4, DiskNumberField);
    PutU16(r + 6, CentralStartDiskField);
    PutU16(r + 8, EntriesOnDiskField);
    PutU16(r + 10, TotalEntriesField);
    PutU32(r + 12, CentralSizeField);
    PutU32(r + 16, CentralOffsetField);
    // The length written is that of the text written, so the file always ends where the
    // record says it does.
    const uint16_t commentLength =
        (CommentLength > 0 && archiveComment_) ? static_cast<uint16_t>(archiveComment_->size()) : 0;
    PutU16(r + 20, commentLength);
    output.WriteBuffer(r, kEndRecordSize);
    if (commentLength > 0) {
        output.WriteBuffer(archiveComment_->data(), commentLength);
    }
}

} // namespace bk
