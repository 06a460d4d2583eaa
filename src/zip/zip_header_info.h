// One archive entry as the central directory describes it: fields, records, name encoding.
#pragma once

#include "platform/persistent.h"
#include "platform/stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace bk {

class TRecordCursor;

// How an entry's name moves between the ANSI code page in memory and the stored form.
enum TOEMConvert : uint8_t { oemAlways, oemNever, oemFlexible };

constexpr uint32_t kEscape32 = 0xFFFFFFFF;
constexpr uint16_t kEscape16 = 0xFFFF;
constexpr uint16_t kZip64Tag = 0x0001;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDataDescriptor = 0x0008;
constexpr uint16_t kFlagUtf8Name = 0x0800;
constexpr int kLocalHeaderFixedSize = 30;
constexpr int kCentralHeaderFixedSize = 46;

// The values of a Zip64 extended information block, laid out as the complete block.
struct TZip64Info {
    uint16_t tag = kZip64Tag;
    uint16_t payloadLength = 0;
    uint64_t uncompressedSize = 0;
    uint64_t compressedSize = 0;
    uint64_t localHeaderOffset = 0;
    uint32_t diskNumberStart = 0;
};

// Opens the next disk of a multi-disk set and replaces the stream reference with it.
using TNextDiskCallback = std::function<bool(TStream*& stream)>;

class TZipHeaderInfo : public TPersistent {
public:
    TZipHeaderInfo() = default;
    ~TZipHeaderInfo() override = default;
    TZipHeaderInfo(const TZipHeaderInfo&) = delete;
    TZipHeaderInfo& operator=(const TZipHeaderInfo&) = delete;

    std::string ClassName() const override { return "TZipHeaderInfo"; }

    // Copying entries: a TZipHeaderInfo source (or destination) is copied field by field,
    // anything else is refused by the base class.
    void Assign(const TPersistent* source) override;
    void AssignTo(TPersistent* destination) const override;

    // Reads a central header at the stream's position. On success the stream is left at the
    // start of the entry's extra field. On failure (short header, wrong signature, short name,
    // or a size, offset or disk field escaped to Zip64 with no Zip64 value to resolve it) the
    // stream is back where it was and the entry must be taken as unreadable.
    bool ReadCentralHeader(TStream*& stream, const TNextDiskCallback& nextDisk = {});
    // Reads a local header (directory repair); the stream is left at its extra field.
    bool ReadLocalHeader(TStream& stream);
    void WriteLocalHeader(TStream& output);
    void WriteCentralHeader(TStream& output, TStream* sourceArchive);
    void WriteZip64Extra(TStream& output, bool forCentralHeader);
    void ParseZip64Extra(TStream& stream);
    uint16_t Zip64SizeNeeded(bool forCentralHeader) const;

    // Name conversion between the in-memory (ANSI) and the stored form, by NameCodePage.
    // NameToStored may mark VersionMadeBy for oemFlexible, and sets the UTF-8 flag when it
    // stores an oemAlways name in UTF-8 because the OEM code page cannot hold it.
    void NameToStored(std::string& name);
    void StoredToName(std::string& name) const;

    // The 64-bit (32-bit) values behind the escapable fields.
    uint64_t CompressedSize() const;
    uint64_t UncompressedSize() const;
    uint64_t LocalHeaderOffset() const;
    uint32_t DiskNumberStart() const;
    void SetCompressedSize(uint64_t value);
    void SetUncompressedSize(uint64_t value);
    void SetLocalHeaderOffset(uint64_t value);
    void SetDiskNumberStart(uint32_t value);

    // The fields as they stand (escape values included).
    uint32_t UncompressedSizeField() const { return uncompressedSizeField_; }
    uint16_t DiskNumberField() const { return diskNumberField_; }

    const std::string& FileName() const { return fileName_; }
    const std::string& Directory() const { return directory_; }
    std::string FullName() const { return directory_ + fileName_; }
    void SetFileName(const std::string& value);
    void SetDirectory(const std::string& value);

    bool HasFileComment() const { return fileComment_.has_value(); }
    const std::string& FileComment() const;
    void SetFileComment(const std::string& value);

    const TZip64Info* Zip64Info() const { return zip64Info_.get(); }
    TZip64Info& EnsureZip64Info();

    bool IsEncrypted() const { return (Flags & kFlagEncrypted) != 0; }
    bool HasDataDescriptor() const { return (Flags & kFlagDataDescriptor) != 0; }

    uint16_t VersionMadeBy = 45;
    uint16_t VersionNeeded = 20;
    uint16_t Flags = 0;
    uint16_t CompressionMethod = 8;
    uint32_t FileDateTime = 0;
    uint32_t CRC32 = 0xFFFFFFFF;
    uint16_t FileNameLength = 0;
    uint16_t CentralExtraLength = 0;
    uint16_t LocalExtraLength = 0;
    uint16_t FileCommentLength = 0;
    uint16_t InternalAttributes = 1;
    uint32_t ExternalAttributes = 0x20;
    int64_t CentralHeaderOffset = 0;
    bool ToExtract = false;
    uint8_t EntryStatus = 0;
    bool Marked = false;
    TOEMConvert NameCodePage = oemNever;
    int64_t SourceExtraOffset = 0;
    uint16_t SourceExtraLength = 0;
    uint16_t Zip64BlockLength = 0;

private:
    void CopyFrom(const TZipHeaderInfo& source);
    void SplitName(const std::string& name);
    std::string StoredName();
    void RecomputeNameLength();
    bool EscapesResolved() const;
    // The fields a central header repeats from the local one, in the same order: from the
    // version needed to the name's length.
    void ReadFieldsBothHeadersHold(TRecordCursor& cursor);
    template <typename Field, typename Wide>
    void StoreField(Field& field, uint64_t value, Wide TZip64Info::*home, uint8_t suppliedBit);
    // Takes the escaped sizes from the first Zip64 block of a local extra field.
    void ParseLocalZip64Extra(const uint8_t* extra, int32_t length);

    uint32_t compressedSizeField_ = 0;
    uint32_t uncompressedSizeField_ = 0;
    uint16_t diskNumberField_ = 0;
    uint32_t localHeaderOffsetField_ = 0;
    std::string fileName_;
    std::string directory_;
    std::unique_ptr<TZip64Info> zip64Info_;
    std::optional<std::string> fileComment_;
    // Which escaped values a Zip64 block actually supplied (bits: 1 uncompressed,
    // 2 compressed, 4 offset, 8 disk); set values count as supplied.
    uint8_t zip64Supplied_ = 0;
};

} // namespace bk
