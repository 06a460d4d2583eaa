// The end of central directory record, its Zip64 records, and the archive comment.
#pragma once

#include "platform/persistent.h"
#include "platform/stream.h"

#include <cstdint>
#include <optional>
#include <string>

namespace bk {

constexpr int kEndRecordSize = 22;
constexpr int kZip64EndRecordSize = 56;
constexpr int kZip64LocatorSize = 20;
// The largest comment plus the record: how far from the end an end record can start.
constexpr int kEndRecordSearchWindow = 65535 + kEndRecordSize;

struct TZip64EndRecord {
    uint64_t recordSize = 44;
    uint16_t versionMadeBy = 45;
    uint16_t versionNeeded = 45;
    uint32_t diskNumber = 0;
    uint32_t centralStartDisk = 0;
    uint64_t entriesOnDisk = 0;
    uint64_t totalEntries = 0;
    uint64_t centralSize = 0;
    uint64_t centralOffset = 0;
};

struct TZip64Locator {
    uint32_t endRecordDisk = 0;
    uint64_t endRecordOffset = 0;
    uint32_t totalDisks = 1;
};

class TEndCentral : public TPersistent {
public:
    TEndCentral() { ResetEndRecord(); }

    std::string ClassName() const override { return "TEndCentral"; }
    void Assign(const TPersistent* source) override;
    void AssignTo(TPersistent* destination) const override;

    // Finds the end record within the last 65557 bytes; an empty stream is an empty archive.
    bool LocateEndRecord(TStream& stream);
    void WriteEndRecord(TStream& output);
    void ResetEndRecord();

    uint32_t DiskNumber() const;
    uint32_t CentralStartDisk() const;
    uint64_t EntriesOnDisk() const;
    uint64_t TotalEntries() const;
    uint64_t CentralSize() const;
    uint64_t CentralOffset() const;
    void SetDiskNumber(uint32_t value);
    void SetCentralStartDisk(uint32_t value);
    void SetEntriesOnDisk(uint64_t value);
    void SetTotalEntries(uint64_t value);
    void SetCentralSize(uint64_t value);
    void SetCentralOffset(uint64_t value);

    // The 16- and 32-bit fields of the record image as they stand.
    uint32_t Signature = 0;
    uint16_t DiskNumberField = 0;
    uint16_t CentralStartDiskField = 0;
    uint16_t EntriesOnDiskField = 0;
    uint16_t TotalEntriesField = 0;
    uint32_t CentralSizeField = 0;
    uint32_t CentralOffsetField = 0;
    uint16_t CommentLength = 0;

    bool HasArchiveComment() const { return archiveComment_.has_value(); }
    const std::string& ArchiveCommentText() const;
    // Replaces the comment (cut at 65535 bytes) and sets CommentLength to its length.
    void SetArchiveCommentText(const std::string& value);

    int64_t CommentPosition = 0;
    bool CommentChanged = false;
    std::optional<TZip64EndRecord> Zip64End;
    std::optional<TZip64Locator> Zip64Locator;

private:
    const TZip64EndRecord* Zip64Record() const;
    TZip64EndRecord& EnsureZip64End();
    template <typename Field, typename Wide>
    void StoreField(Field& field, uint64_t value, Wide TZip64EndRecord::*home);

    std::optional<std::string> archiveComment_;
};

} // namespace bk
