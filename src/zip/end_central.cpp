// Finding, reading and writing the end of central directory record and its Zip64 companions.
#include "zip/end_central.h"

#include "zip/escaped_field.h"
#include "zip/record_bytes.h"
#include "zip/signatures.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace bk {

// Puts back the end record of an empty archive: the end signature, zero counts and offsets, no
// comment and no Zip64 records. The constructor calls it, so a new object writes a bare 22-byte
// record with no entries.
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
    // Returned when no comment is held, so callers always get a reference that stays valid.
    // HasArchiveComment tells an absent comment from an empty one.
    static const std::string empty;
    return archiveComment_ ? *archiveComment_ : empty;
}

void TEndCentral::SetArchiveCommentText(const std::string& value) {
    // Cut at 65535 bytes, the most a 16-bit length can count: a 70000-byte text keeps its first
    // 65535 bytes and CommentLength becomes 65535. CommentChanged is left as it is.
    archiveComment_ = value.substr(0, 0xFFFF);
    CommentLength = static_cast<uint16_t>(archiveComment_->size());
}

// --- accessors --------------------------------------------------------------------------

uint32_t TEndCentral::DiskNumber() const {
    // Each getter hands ResolveEscaped the classic field, the Zip64 record (null when there is
    // none) and the matching wide member, and returns the resolved value in the wider type.
    return ResolveEscaped(DiskNumberField, Zip64Record(), &TZip64EndRecord::diskNumber);
}
uint32_t TEndCentral::CentralStartDisk() const {
    return ResolveEscaped(CentralStartDiskField, Zip64Record(), &TZip64EndRecord::centralStartDisk);
}
uint64_t TEndCentral::EntriesOnDisk() const {
    return ResolveEscaped(EntriesOnDiskField, Zip64Record(), &TZip64EndRecord::entriesOnDisk);
}
uint64_t TEndCentral::TotalEntries() const {
    return ResolveEscaped(TotalEntriesField, Zip64Record(), &TZip64EndRecord::totalEntries);
}
uint64_t TEndCentral::CentralSize() const {
    return ResolveEscaped(CentralSizeField, Zip64Record(), &TZip64EndRecord::centralSize);
}
uint64_t TEndCentral::CentralOffset() const {
    return ResolveEscaped(CentralOffsetField, Zip64Record(), &TZip64EndRecord::centralOffset);
}

const TZip64EndRecord* TEndCentral::Zip64Record() const {
    // Null when no Zip64 end record is held.
    return Zip64End ? &*Zip64End : nullptr;
}

// Creates a Zip64 end record with its defaults (record size 44, versions 45, all else zero) the
// first time one is needed. An existing record is returned untouched.
TZip64EndRecord& TEndCentral::EnsureZip64End() {
    if (!Zip64End) {
        Zip64End.emplace();
    }
    return *Zip64End;
}

template <typename Field, typename Wide>
void TEndCentral::StoreField(Field& field, uint64_t value, Wide TZip64EndRecord::*home) {
    // EnsureZip64End is passed as a callback rather than called, so StoreEscapable decides whether
    // this value needs the Zip64 record to exist.
    StoreEscapable(field, value, home, [this]() -> TZip64EndRecord& { return EnsureZip64End(); });
    // Once a Zip64 record exists, the counts it holds must agree with the classic fields that
    // hold their own values.
    if (Zip64End) {
        // Entries on disk, total entries and central size are brought across after every store,
        // whichever field was set.
        SyncUnescaped(EntriesOnDiskField, *Zip64End, &TZip64EndRecord::entriesOnDisk);
        SyncUnescaped(TotalEntriesField, *Zip64End, &TZip64EndRecord::totalEntries);
        SyncUnescaped(CentralSizeField, *Zip64End, &TZip64EndRecord::centralSize);
    }
}

void TEndCentral::SetDiskNumber(uint32_t value) {
    // Each setter stores through StoreField, which narrows the value into its classic field.
    StoreField(DiskNumberField, value, &TZip64EndRecord::diskNumber);
}
void TEndCentral::SetCentralStartDisk(uint32_t value) {
    StoreField(CentralStartDiskField, value, &TZip64EndRecord::centralStartDisk);
}
void TEndCentral::SetEntriesOnDisk(uint64_t value) {
    StoreField(EntriesOnDiskField, value, &TZip64EndRecord::entriesOnDisk);
}
void TEndCentral::SetTotalEntries(uint64_t value) {
    StoreField(TotalEntriesField, value, &TZip64EndRecord::totalEntries);
}
void TEndCentral::SetCentralSize(uint64_t value) {
    StoreField(CentralSizeField, value, &TZip64EndRecord::centralSize);
}
void TEndCentral::SetCentralOffset(uint64_t value) {
    StoreField(CentralOffsetField, value, &TZip64EndRecord::centralOffset);
}

// --- copying ----------------------------------------------------------------------------

void TEndCentral::Assign(const TPersistent* source) {
    // A source of the same type is copied through AssignTo, and copying onto itself does nothing.
    // Any other type is left to the base class.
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
    // Copies the classic fields, the comment and its position. The destination's CommentChanged
    // and its Zip64 records stay as they were.
    end->Signature = Signature;
    end->DiskNumberField = DiskNumberField;
    end->CentralStartDiskField = CentralStartDiskField;
    end->EntriesOnDiskField = EntriesOnDiskField;
    end->TotalEntriesField = TotalEntriesField;
    end->CentralSizeField = CentralSizeField;
    end->CentralOffsetField = CentralOffsetField;
    end->CommentLength = CommentLength;
    end->archiveComment_ = archiveComment_;
    // When text is held, the destination's length is taken from the text, so the two agree even if
    // the source's CommentLength was changed directly.
    if (archiveComment_) {
        end->CommentLength = static_cast<uint16_t>(archiveComment_->size());
    }
    end->CommentPosition = CommentPosition;
}

// --- reading and writing ----------------------------------------------------------------

bool TEndCentral::LocateEndRecord(TStream& stream) {
    const int64_t size = stream.GetSize();
    // A stream shorter than one record has no end record: an empty stream is accepted as an empty
    // archive, and one of 1 to 21 bytes fails.
    if (size < kEndRecordSize) {
        return size == 0;
    }
    // The last 65557 bytes, or the whole stream if it is smaller: for a 1000-byte file the window
    // is 1000 bytes and starts at offset 0.
    const auto window = static_cast<int32_t>(std::min<int64_t>(kEndRecordSearchWindow, size));
    const int64_t windowStart = size - window;
    std::vector<uint8_t> buffer(static_cast<size_t>(window));
    stream.Seek(windowStart, soBeginning);
    // A short read fails before any field is touched, so a failed search leaves the object as it
    // was.
    if (stream.Read(buffer.data(), window) != window) {
        return false;
    }
    const TZipSignatures& signatures = ZipSignatures();
    int32_t found = -1;
    // Scans backwards from the last offset where 22 bytes still fit (978 in a 1000-byte window),
    // so the signature nearest the end wins. The one-byte test is a cheap filter before the
    // four-byte compare.
    for (int32_t i = window - kEndRecordSize; i >= 0; --i) {
        if (buffer[i] == signatures.endFirstByte && GetU32(&buffer[i]) == signatures.end) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        return false;
    }
    TRecordCursor r(&buffer[found]);
    Signature = r.U32();
    DiskNumberField = r.U16();
    CentralStartDiskField = r.U16();
    EntriesOnDiskField = r.U16();
    TotalEntriesField = r.U16();
    CentralSizeField = r.U32();
    CentralOffsetField = r.U32();
    CommentLength = r.U16();
    archiveComment_.reset();
    CommentChanged = false;
    // The file offset just past the fixed record, where the comment text starts. The text itself
    // is not read here.
    CommentPosition = windowStart + found + kEndRecordSize;
    Zip64End.reset();
    Zip64Locator.reset();

    // A locator must sit directly before the end record. Its 20 bytes are looked for only when the
    // window holds them in front of the found offset.
    if (found >= kZip64LocatorSize &&
        GetU32(&buffer[found - kZip64LocatorSize]) == kZip64LocatorSignature) {
        // Skips the locator's signature. The locator is kept even if the Zip64 record it points to
        // proves unusable.
        TRecordCursor l(&buffer[found - kZip64LocatorSize + 4]);
        TZip64Locator locator;
        locator.endRecordDisk = l.U32();
        locator.endRecordOffset = l.U64();
        locator.totalDisks = l.U32();
        Zip64Locator = locator;
        // The Zip64 values are taken only from a whole record with the right signature;
        // otherwise the classic fields stand as they are.
        uint8_t z[kZip64EndRecordSize];
        // The offset must leave room for a whole 56-byte record, the seek must land exactly there
        // and the read must be full. In a 1000-byte stream the offset can be at most 944.
        if (locator.endRecordOffset <= static_cast<uint64_t>(size - kZip64EndRecordSize) &&
            stream.Seek(static_cast<int64_t>(locator.endRecordOffset), soBeginning) ==
                static_cast<int64_t>(locator.endRecordOffset) &&
            stream.Read(z, kZip64EndRecordSize) == kZip64EndRecordSize &&
            GetU32(z) == kZip64EndRecordSignature) {
            // Skips the signature and reads the fields in their on-disk order.
            TRecordCursor c(z + 4);
            TZip64EndRecord& e = EnsureZip64End();
            e.recordSize = c.U64();
            e.versionMadeBy = c.U16();
            e.versionNeeded = c.U16();
            e.diskNumber = c.U32();
            e.centralStartDisk = c.U32();
            e.entriesOnDisk = c.U64();
            e.totalEntries = c.U64();
            e.centralSize = c.U64();
            e.centralOffset = c.U64();
        }
    }
    // True once an end record is found, whether or not a usable Zip64 record came with it.
    return true;
}

void TEndCentral::WriteEndRecord(TStream& output) {
    // All records are built in one string and written in a single call.
    std::string records;
    if (Zip64End) {
        // The Zip64 end record, if written, starts at the current output position, so the locator
        // points there. The total disk count is this disk plus one.
        TZip64Locator& locator = Zip64Locator ? *Zip64Locator : Zip64Locator.emplace();
        locator.endRecordOffset = static_cast<uint64_t>(output.GetPosition());
        locator.endRecordDisk = DiskNumberField;
        locator.totalDisks = DiskNumberField + 1u;
        TZip64EndRecord& e = *Zip64End;
        // Every field is brought across (no short cut), so the Zip64 record agrees with each
        // classic field that holds its own value.
        const std::array escapedFields = {
            SyncUnescaped(CentralStartDiskField, e, &TZip64EndRecord::centralStartDisk),
            SyncUnescaped(DiskNumberField, e, &TZip64EndRecord::diskNumber),
            SyncUnescaped(EntriesOnDiskField, e, &TZip64EndRecord::entriesOnDisk),
            SyncUnescaped(TotalEntriesField, e, &TZip64EndRecord::totalEntries),
            SyncUnescaped(CentralSizeField, e, &TZip64EndRecord::centralSize),
            SyncUnescaped(CentralOffsetField, e, &TZip64EndRecord::centralOffset)};
        // Each sync reports whether its classic field is escaped. When none is, both Zip64 records
        // are dropped, neither written nor kept.
        const bool escaped = std::ranges::any_of(escapedFields, std::identity{});
        if (escaped) {
            // The 56-byte Zip64 end record and then the 20-byte locator come before the classic
            // record, so the locator lies directly in front of it, where LocateEndRecord looks.
            AppendU32(records, kZip64EndRecordSignature);
            AppendU64(records, e.recordSize);
            AppendU16(records, e.versionMadeBy);
            AppendU16(records, e.versionNeeded);
            AppendU32(records, e.diskNumber);
            AppendU32(records, e.centralStartDisk);
            AppendU64(records, e.entriesOnDisk);
            AppendU64(records, e.totalEntries);
            AppendU64(records, e.centralSize);
            AppendU64(records, e.centralOffset);
            AppendU32(records, kZip64LocatorSignature);
            AppendU32(records, locator.endRecordDisk);
            AppendU64(records, locator.endRecordOffset);
            AppendU32(records, locator.totalDisks);
        } else {
            Zip64End.reset();
            Zip64Locator.reset();
        }
    }
    // The length written is that of the text written, so the file always ends where the
    // record says it does.
    const uint16_t commentLength =
        (CommentLength > 0 && archiveComment_) ? static_cast<uint16_t>(archiveComment_->size()) : 0;
    // The classic record in on-disk order: 22 bytes, then the comment.
    AppendU32(records, Signature);
    AppendU16(records, DiskNumberField);
    AppendU16(records, CentralStartDiskField);
    AppendU16(records, EntriesOnDiskField);
    AppendU16(records, TotalEntriesField);
    AppendU32(records, CentralSizeField);
    AppendU32(records, CentralOffsetField);
    AppendU16(records, commentLength);
    // With a CommentLength of zero, any held text is left out. A 10-byte comment with no Zip64
    // records gives 32 bytes in all.
    if (commentLength > 0) {
        records.append(*archiveComment_, 0, commentLength);
    }
    output.WriteBuffer(records.data(), static_cast<int32_t>(records.size()));
}

} // namespace bk
