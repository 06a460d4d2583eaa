// One archive entry: its escapable fields, names, copying, and its local and central headers.
#include "zip/zip_header_info.h"

#include "platform/code_page.h"
#include "platform/path.h"
#include "zip/entry_name_codec.h"
#include "zip/escaped_field.h"
#include "zip/record_bytes.h"
#include "zip/signatures.h"
#include "ziplib/dos_time.h"
#include "ziplib/names.h"

#include <algorithm>
#include <vector>

namespace bk {
namespace {

// These bits in zip64Supplied_ record which escaped fields got their wide value from a Zip64
// record. This lets EscapesResolved tell a field whose value was given apart from one that only
// points to a missing value.
constexpr uint8_t kSuppliedUncompressed = 1;
constexpr uint8_t kSuppliedCompressed = 2;
constexpr uint8_t kSuppliedOffset = 4;
constexpr uint8_t kSuppliedDisk = 8;

void ReplaceAll(std::string& text, char from, char to) {
    // This swaps single characters one for one, so the name's length does not change.
    std::replace(text.begin(), text.end(), from, to);
}

} // namespace

// --- escapable fields -------------------------------------------------------------------

TZip64Info& TZipHeaderInfo::EnsureZip64Info() {
    // The record is created on first need, and later calls return the same one.
    if (!zip64Info_) {
        zip64Info_ = std::make_unique<TZip64Info>();
    }
    return *zip64Info_;
}

uint64_t TZipHeaderInfo::CompressedSize() const {
    // The value is read through ResolveEscaped from the 32-bit field, the Zip64 record if there is
    // one, and the record member that holds the wide value.
    return ResolveEscaped(compressedSizeField_, zip64Info_.get(), &TZip64Info::compressedSize);
}

uint64_t TZipHeaderInfo::UncompressedSize() const {
    return ResolveEscaped(uncompressedSizeField_, zip64Info_.get(), &TZip64Info::uncompressedSize);
}

uint64_t TZipHeaderInfo::LocalHeaderOffset() const {
    return ResolveEscaped(localHeaderOffsetField_, zip64Info_.get(),
                          &TZip64Info::localHeaderOffset);
}

uint32_t TZipHeaderInfo::DiskNumberStart() const {
    return ResolveEscaped(diskNumberField_, zip64Info_.get(), &TZip64Info::diskNumberStart);
}

template <typename Field, typename Wide>
void TZipHeaderInfo::StoreField(Field& field, uint64_t value, Wide TZip64Info::*home,
                                uint8_t suppliedBit) {
    // The supplied bit is set only when StoreEscapable returns true. The Zip64 record is created
    // only if StoreEscapable calls the lambda.
    if (StoreEscapable(field, value, home, [this]() -> TZip64Info& { return EnsureZip64Info(); })) {
        zip64Supplied_ |= suppliedBit;
    }
}

void TZipHeaderInfo::SetCompressedSize(uint64_t value) {
    StoreField(compressedSizeField_, value, &TZip64Info::compressedSize, kSuppliedCompressed);
}

void TZipHeaderInfo::SetUncompressedSize(uint64_t value) {
    StoreField(uncompressedSizeField_, value, &TZip64Info::uncompressedSize, kSuppliedUncompressed);
}

void TZipHeaderInfo::SetLocalHeaderOffset(uint64_t value) {
    StoreField(localHeaderOffsetField_, value, &TZip64Info::localHeaderOffset, kSuppliedOffset);
}

void TZipHeaderInfo::SetDiskNumberStart(uint32_t value) {
    StoreField(diskNumberField_, value, &TZip64Info::diskNumberStart, kSuppliedDisk);
}

bool TZipHeaderInfo::EscapesResolved() const {
    auto resolved = [this](bool escaped, uint8_t bit) {
        // A field that is not escaped always counts as resolved. An escaped field needs both the
        // record and its bit. For example, a compressed field equal to kEscape32 with a record but
        // bit 2 clear makes the result false.
        return !escaped || (zip64Info_ && (zip64Supplied_ & bit) != 0);
    };
    return resolved(uncompressedSizeField_ == kEscape32, kSuppliedUncompressed) &&
           resolved(compressedSizeField_ == kEscape32, kSuppliedCompressed) &&
           resolved(localHeaderOffsetField_ == kEscape32, kSuppliedOffset) &&
           resolved(diskNumberField_ == kEscape16, kSuppliedDisk);
}

// --- names and comment ------------------------------------------------------------------

void TZipHeaderInfo::RecomputeNameLength() {
    const size_t length = directory_.size() + fileName_.size();
    // This length is capped at 0xFFFF. StoredName later sets the exact length of the converted
    // name.
    FileNameLength = static_cast<uint16_t>(std::min<size_t>(length, 0xFFFF));
}

void TZipHeaderInfo::SetFileName(const std::string& value) {
    fileName_ = value;
    RecomputeNameLength();
}

void TZipHeaderInfo::SetDirectory(const std::string& value) {
    directory_ = FolderPrefixOf(value);
    RecomputeNameLength();
}

void TZipHeaderInfo::SplitName(const std::string& name) {
    // The name is split into its folder part and its name part, which SetFileName and SetDirectory
    // otherwise set one at a time.
    directory_ = FolderPartOf(name);
    fileName_ = NamePartOf(name);
    RecomputeNameLength();
}

const std::string& TZipHeaderInfo::FileComment() const {
    // The static empty string lets a reference be returned when no comment text is loaded.
    static const std::string empty;
    return fileComment_ ? *fileComment_ : empty;
}

void TZipHeaderInfo::SetFileComment(const std::string& value) {
    // The header has 16 bits for the comment's length; a longer text is cut there.
    fileComment_ = value.substr(0, 0xFFFF);
    // The length is taken after the cut, so it never exceeds 0xFFFF.
    FileCommentLength = static_cast<uint16_t>(fileComment_->size());
}

void TZipHeaderInfo::NameToStored(std::string& name) {
    switch (NameCodePage) {
    case oemAlways: {
        // A character the OEM code page cannot hold would become its replacement ("?") and
        // the file could not be recreated under its name: such a name goes in UTF-8, under
        // the flag that says so. Names that fit are stored as always.
        if (FitsOemCodePage(name)) {
            name = AnsiToOem(name);
        } else {
            name = AnsiToUtf8(name);
            Flags |= kFlagUtf8Name;
        }
        break;
    }
    case oemNever:
        break;
    case oemFlexible: {
        // A name is stored in OEM only if converting it back compares equal to the original.
        const std::string oem = AnsiToOem(name);
        if (AnsiCompareText(OemToAnsi(oem), name) == 0) {
            name = oem;
        } else {
            // Otherwise the name stays as it is and the high byte of VersionMadeBy becomes 0x0B,
            // keeping the low byte; for example, 0x0014 becomes 0x0B14. StoredToName reads that
            // mark back.
            VersionMadeBy = static_cast<uint16_t>(0x0B00 | (VersionMadeBy & 0x00FF));
        }
        break;
    }
    }
}

void TZipHeaderInfo::StoredToName(std::string& name) const {
    switch (NameCodePage) {
    case oemAlways:
        name = OemNameToAnsi(name);
        break;
    case oemNever:
        break;
    case oemFlexible:
        // The name is converted unless both bits of 0x0B00 are set. For example, 0x0B14 is left as
        // it is, but 0x0314 masks to 0x0300 and is converted.
        if ((VersionMadeBy & 0x0B00) != 0x0B00) {
            name = OemNameToAnsi(name);
        }
        break;
    }
}

std::string TZipHeaderInfo::StoredName() {
    std::string name = FullName();
    // Stored names use '/', while names in memory use '\\'. The reading code turns '/' back into
    // '\\'.
    ReplaceAll(name, '\\', '/');
    const std::string ansi = name;
    // The flag is cleared first, so a UTF-8 flag left from an earlier call does not stay on a name
    // now stored in OEM.
    Flags &= static_cast<uint16_t>(~kFlagUtf8Name);
    NameToStored(name);
    // Other tools read non-ASCII names as UTF-8 only under the UTF-8 flag; a name stored in
    // a DOS code page must not carry it.
    if (name == ansi && AnsiTextIsUtf8() && HasNonAsciiBytes(name)) {
        Flags |= kFlagUtf8Name;
    }
    if (name.size() > 0xFFFF) {
        throw Exception("Entry name too long: " + FullName());
    }
    // Conversion can change the length, so the header takes the length of the bytes actually
    // stored.
    FileNameLength = static_cast<uint16_t>(name.size());
    return name;
}

// --- copying ----------------------------------------------------------------------------

void TZipHeaderInfo::CopyFrom(const TZipHeaderInfo& source) {
    VersionMadeBy = source.VersionMadeBy;
    VersionNeeded = source.VersionNeeded;
    Flags = source.Flags;
    CompressionMethod = source.CompressionMethod;
    FileDateTime = source.FileDateTime;
    CRC32 = source.CRC32;
    // The size and offset fields are copied raw, escape values included, so they stay consistent
    // with the Zip64 record copied below.
    compressedSizeField_ = source.compressedSizeField_;
    uncompressedSizeField_ = source.uncompressedSizeField_;
    CentralExtraLength = source.CentralExtraLength;
    LocalExtraLength = source.LocalExtraLength;
    InternalAttributes = source.InternalAttributes;
    ExternalAttributes = source.ExternalAttributes;
    localHeaderOffsetField_ = source.localHeaderOffsetField_;
    CentralHeaderOffset = source.CentralHeaderOffset;
    fileName_ = source.fileName_;
    directory_ = source.directory_;
    FileNameLength = source.FileNameLength;
    // Nothing of an earlier entry may stay behind in a record that is reused.
    if (source.zip64Info_) {
        EnsureZip64Info() = *source.zip64Info_;
        zip64Supplied_ = source.zip64Supplied_;
    } else {
        zip64Info_.reset();
        zip64Supplied_ = 0;
    }
    // The disk number is not copied raw. It goes through the setter after the record copy, so the
    // copy assignment above cannot overwrite what the setter stores.
    SetDiskNumberStart(source.DiskNumberStart());
    FileCommentLength = source.FileCommentLength;
    // FileCommentLength is copied even when the text is not loaded. WriteCentralHeader then writes
    // a length of 0.
    if (source.FileCommentLength > 0 && source.fileComment_) {
        fileComment_ = source.fileComment_;
    } else {
        fileComment_.reset();
    }
    ToExtract = source.ToExtract;
    EntryStatus = source.EntryStatus;
    Marked = source.Marked;
}

void TZipHeaderInfo::Assign(const TPersistent* source) {
    if (const auto* entry = dynamic_cast<const TZipHeaderInfo*>(source)) {
        // Self-assignment is skipped. Sources that are not entries fall back to the TPersistent
        // handling.
        if (entry != this) {
            CopyFrom(*entry);
        }
        return;
    }
    TPersistent::Assign(source);
}

void TZipHeaderInfo::AssignTo(TPersistent* destination) const {
    auto* entry = dynamic_cast<TZipHeaderInfo*>(destination);
    if (entry == nullptr) {
        TPersistent::AssignTo(destination);
        return;
    }
    if (entry == this) {
        return;
    }
    entry->CopyFrom(*this);
    // Through the 64-bit values, so each is escaped again only where it needs to be.
    entry->SetCompressedSize(CompressedSize());
    entry->SetUncompressedSize(UncompressedSize());
    entry->SetLocalHeaderOffset(LocalHeaderOffset());
    entry->SetDiskNumberStart(DiskNumberStart());
}

// --- reading ----------------------------------------------------------------------------

void TZipHeaderInfo::ReadFieldsBothHeadersHold(TRecordCursor& c) {
    VersionNeeded = c.U16();
    Flags = c.U16();
    CompressionMethod = c.U16();
    // The DOS date and time go through ClampDosDateTime before being stored. The cursor must
    // already be past the signature, plus VersionMadeBy for a central header.
    FileDateTime = ClampDosDateTime(c.U32());
    CRC32 = c.U32();
    compressedSizeField_ = c.U32();
    uncompressedSizeField_ = c.U32();
    c.Skip(2); // the name's length, read before the name itself
}

bool TZipHeaderInfo::ReadCentralHeader(TStream*& stream, const TNextDiskCallback& nextDisk) {
    // stream is passed by reference so that nextDisk can replace it. s follows it when a disk
    // change completes the header.
    TStream* s = stream;
    const int64_t start = s->GetPosition();
    uint8_t h[kCentralHeaderFixedSize];
    int32_t got = s->Read(h, kCentralHeaderFixedSize);
    if (got < kCentralHeaderFixedSize && nextDisk) {
        // A header that begins at the end of one disk is completed from the next.
        if (nextDisk(stream)) {
            s = stream;
            got += s->Read(h + got, kCentralHeaderFixedSize - got);
        }
    }
    auto fail = [&] {
        s->Seek(start, soBeginning);
        return false;
    };
    // A short read or a wrong signature rewinds to start and reports failure, leaving the fields
    // already read unchanged.
    if (got != kCentralHeaderFixedSize || GetU32(h) != ZipSignatures().central) {
        return fail();
    }
    const uint16_t nameLength = GetU16(h + 28);
    std::string name(nameLength, '\0');
    if (nameLength > 0 && s->Read(name.data(), nameLength) != nameLength) {
        return fail();
    }

    TRecordCursor c(h + 4);
    VersionMadeBy = c.U16();
    ReadFieldsBothHeadersHold(c);
    CentralExtraLength = c.U16();
    FileCommentLength = c.U16();
    diskNumberField_ = c.U16();
    InternalAttributes = c.U16();
    ExternalAttributes = c.U32();
    localHeaderOffsetField_ = c.U32();
    // Zip64 state and source-extra bookkeeping are cleared, so nothing of a previously read entry
    // survives into this one.
    zip64Info_.reset();
    zip64Supplied_ = 0;
    Zip64BlockLength = 0;
    SourceExtraOffset = 0;
    SourceExtraLength = 0;

    ReplaceAll(name, '/', '\\');
    // A UTF-8-flagged name is decoded from UTF-8. Otherwise the code-page rules apply only when
    // the high byte of VersionMadeBy is 0.
    if ((Flags & kFlagUtf8Name) != 0) {
        name = Utf8NameToAnsi(name);
    } else if ((VersionMadeBy >> 8) == 0) {
        StoredToName(name);
    }
    SplitName(name);
    fileComment_.reset();
    ToExtract = false;
    Marked = false;
    CentralHeaderOffset = start;

    if (CentralExtraLength > 0) {
        // The position and length of the extra field are kept so that WriteCentralHeader can copy
        // its other blocks from the source archive. The stream is left at the start of the extra
        // field, not after it.
        SourceExtraOffset = s->GetPosition();
        SourceExtraLength = CentralExtraLength;
        ParseZip64Extra(*s);
        s->Seek(SourceExtraOffset, soBeginning);
    }
    if (!EscapesResolved()) {
        // A field says "see the Zip64 block" and no block gives the value: the entry's size
        // or position is unknown, so the header counts as unreadable.
        return fail();
    }
    return true;
}

void TZipHeaderInfo::ParseZip64Extra(TStream& stream) {
    std::vector<uint8_t> extra(CentralExtraLength);
    // length can be smaller than CentralExtraLength when the read falls short. Parsing only looks
    // at the bytes actually read.
    const int32_t length =
        CentralExtraLength > 0 ? stream.Read(extra.data(), CentralExtraLength) : 0;
    int32_t at = 0;
    bool seen = false;
    while (length - at >= 4) {
        const uint16_t tag = GetU16(&extra[at]);
        const uint16_t size = GetU16(&extra[at + 2]);
        const int32_t data = at + 4;
        // Only the first Zip64 block is used. Its values appear in a fixed order, each present
        // only if its field is escaped: uncompressed, compressed and offset at 8 bytes each, then
        // the disk at 4. For example, with only compressed and offset escaped, the compressed size
        // is at 0 and the offset at 8.
        if (tag == kZip64Tag && !seen) {
            seen = true;
            // The stored length includes the 4-byte tag and size head and is capped at 0xFFFF.
            Zip64BlockLength = static_cast<uint16_t>(std::min<int>(size + 4, 0xFFFF));
            const int32_t end = std::min<int32_t>(data + size, length);
            int32_t p = data;
            auto take = [&](int width, uint8_t bit, auto store) {
                // A value that does not fit in the block is skipped and its bit stays clear, so
                // EscapesResolved then rejects the header.
                if (end - p >= width) {
                    store(width == 8 ? GetU64(&extra[p]) : GetU32(&extra[p]));
                    zip64Supplied_ |= bit;
                    p += width;
                }
            };
            if (uncompressedSizeField_ == kEscape32) {
                take(8, kSuppliedUncompressed,
                     [this](uint64_t v) { EnsureZip64Info().uncompressedSize = v; });
            }
            if (compressedSizeField_ == kEscape32) {
                take(8, kSuppliedCompressed,
                     [this](uint64_t v) { EnsureZip64Info().compressedSize = v; });
            }
            if (localHeaderOffsetField_ == kEscape32) {
                take(8, kSuppliedOffset,
                     [this](uint64_t v) { EnsureZip64Info().localHeaderOffset = v; });
            }
            if (diskNumberField_ == kEscape16) {
                take(4, kSuppliedDisk, [this](uint64_t v) {
                    EnsureZip64Info().diskNumberStart = static_cast<uint32_t>(v);
                });
            }
        }
        // A block whose size runs past the end leaves fewer than 4 bytes remaining, which ends the
        // loop.
        at = data + size;
    }
}

bool TZipHeaderInfo::ReadLocalHeader(TStream& stream) {
    const int64_t start = stream.GetPosition();
    auto fail = [&] {
        stream.Seek(start, soBeginning);
        return false;
    };
    uint8_t h[kLocalHeaderFixedSize];
    if (stream.Read(h, kLocalHeaderFixedSize) != kLocalHeaderFixedSize ||
        GetU32(h) != ZipSignatures().local) {
        return fail();
    }
    const uint16_t nameLength = GetU16(h + 26);
    std::string name(nameLength, '\0');
    if (nameLength > 0 && stream.Read(name.data(), nameLength) != nameLength) {
        return fail();
    }
    TRecordCursor c(h + 4);
    ReadFieldsBothHeadersHold(c);
    LocalExtraLength = c.U16();
    // A local header has no made-by, comment, disk, attribute or central-offset fields, so these
    // are zeroed.
    VersionMadeBy = 0;
    FileCommentLength = 0;
    fileComment_.reset();
    diskNumberField_ = 0;
    InternalAttributes = 0;
    ExternalAttributes = 0;
    CentralHeaderOffset = 0;
    zip64Info_.reset();
    zip64Supplied_ = 0;
    // The offset field and Zip64 record are reset before SetLocalHeaderOffset, so the setter
    // starts clean. The offset recorded is the header's own start.
    localHeaderOffsetField_ = 0;
    SetLocalHeaderOffset(static_cast<uint64_t>(start));

    ReplaceAll(name, '/', '\\');
    if ((Flags & kFlagUtf8Name) != 0) {
        name = Utf8NameToAnsi(name);
    } else {
        // Unlike the central header, the code-page rules apply here whatever VersionMadeBy says;
        // it was just set to 0.
        StoredToName(name);
    }
    SplitName(name);

    if (LocalExtraLength > 0) {
        const int64_t extraStart = stream.GetPosition();
        std::vector<uint8_t> extra(LocalExtraLength);
        const int32_t got = stream.Read(extra.data(), LocalExtraLength);
        // A negative return from Read is treated as zero bytes.
        ParseLocalZip64Extra(extra.data(), std::max<int32_t>(got, 0));
        stream.Seek(extraStart, soBeginning);
    }
    if (!EscapesResolved()) {
        return fail();
    }
    return true;
}

void TZipHeaderInfo::ParseLocalZip64Extra(const uint8_t* extra, int32_t length) {
    int32_t at = 0;
    // The loop walks the blocks until it finds the Zip64 tag or fewer than 4 bytes remain.
    while (length - at >= 4 && GetU16(extra + at) != kZip64Tag) {
        at += 4 + GetU16(extra + at + 2);
    }
    if (length - at < 4) {
        return;
    }
    const uint8_t* payload = extra + at + 4;
    // The size is cut to the bytes actually present after the block head.
    const int32_t size = std::min<int32_t>(GetU16(extra + at + 2), length - at - 4);
    const bool uncompressedEscaped = uncompressedSizeField_ == kEscape32;
    const bool compressedEscaped = compressedSizeField_ == kEscape32;
    // A local block holds both sizes, uncompressed first. Some writers (earlier versions of
    // this one among them) escaped only the compressed size and wrote just that value: a first
    // value that is not the plain uncompressed field beside it is the compressed size.
    const bool bothSizes =
        size >= 16 && (uncompressedEscaped || GetU64(payload) == uncompressedSizeField_);
    int32_t p = 0;
    if (uncompressedEscaped && size - p >= 8) {
        EnsureZip64Info().uncompressedSize = GetU64(payload + p);
        zip64Supplied_ |= kSuppliedUncompressed;
    }
    if (uncompressedEscaped || bothSizes) {
        p += 8;
    }
    if (compressedEscaped && size - p >= 8) {
        EnsureZip64Info().compressedSize = GetU64(payload + p);
        zip64Supplied_ |= kSuppliedCompressed;
    }
}

// --- writing ----------------------------------------------------------------------------

uint16_t TZipHeaderInfo::Zip64SizeNeeded(bool forCentralHeader) const {
    const bool sizeEscaped =
        uncompressedSizeField_ == kEscape32 || compressedSizeField_ == kEscape32;
    if (!forCentralHeader) {
        // A local header has no offset or disk field to escape, and a reader that meets a
        // Zip64 block there takes both sizes from it: both go in, or the block is left out.
        return sizeEscaped ? 16 : 0;
    }
    // In a central header, each escaped 32-bit field adds 8 and an escaped disk adds 4. For
    // example, an escaped compressed size and offset give 16.
    uint16_t size = 0;
    if (uncompressedSizeField_ == kEscape32) {
        size += 8;
    }
    if (compressedSizeField_ == kEscape32) {
        size += 8;
    }
    if (localHeaderOffsetField_ == kEscape32) {
        size += 8;
    }
    if (diskNumberField_ == kEscape16) {
        size += 4;
    }
    return size;
}

void TZipHeaderInfo::WriteZip64Extra(TStream& output, bool forCentralHeader) {
    std::string block;
    AppendU16(block, kZip64Tag);
    AppendU16(block, Zip64SizeNeeded(forCentralHeader));
    if (!forCentralHeader) {
        // The local block holds the resolved 64-bit values of both sizes, including a size whose
        // own field is not escaped.
        AppendU64(block, UncompressedSize());
        AppendU64(block, CompressedSize());
        output.WriteBuffer(block.data(), static_cast<int32_t>(block.size()));
        return;
    }
    // The central block's values are written in the same order ParseZip64Extra reads them, so it
    // reads back the same way.
    const TZip64Info& info = EnsureZip64Info();
    if (uncompressedSizeField_ == kEscape32) {
        AppendU64(block, info.uncompressedSize);
    }
    if (compressedSizeField_ == kEscape32) {
        AppendU64(block, info.compressedSize);
    }
    if (localHeaderOffsetField_ == kEscape32) {
        AppendU64(block, info.localHeaderOffset);
    }
    if (diskNumberField_ == kEscape16) {
        AppendU32(block, info.diskNumberStart);
    }
    output.WriteBuffer(block.data(), static_cast<int32_t>(block.size()));
}

void TZipHeaderInfo::WriteLocalHeader(TStream& output) {
    // The offset is taken from the output position before any byte is written, so it points at
    // this header's signature.
    SetLocalHeaderOffset(static_cast<uint64_t>(output.GetPosition()));
    // StoredName runs before the header is built because it sets the UTF-8 flag and
    // FileNameLength, both of which are written below.
    const std::string name = FileNameLength > 0 ? StoredName() : std::string();
    const uint16_t z = Zip64SizeNeeded(false);
    // 45 is the ZIP format's version needed for Zip64, and 20 is the version used otherwise.
    VersionNeeded = z > 0 ? 45 : 20;

    std::string header;
    header.reserve(kLocalHeaderFixedSize + name.size());
    AppendU32(header, ZipSignatures().local);
    AppendU16(header, VersionNeeded);
    AppendU16(header, Flags);
    AppendU16(header, CompressionMethod);
    AppendU32(header, FileDateTime);
    AppendU32(header, CRC32);
    // With a Zip64 block both size fields point into it, as readers expect of a local header.
    AppendU32(header, z > 0 ? kEscape32 : compressedSizeField_);
    AppendU32(header, z > 0 ? kEscape32 : uncompressedSizeField_);
    AppendU16(header, FileNameLength);
    // The Zip64 block adds its payload plus its 4-byte head; for example, 16 + 4 gives 20.
    AppendU16(header, static_cast<uint16_t>(LocalExtraLength + (z > 0 ? z + 4 : 0)));
    header += name;
    output.WriteBuffer(header.data(), static_cast<int32_t>(header.size()));
    if (z > 0) {
        WriteZip64Extra(output, false);
    }
}

void TZipHeaderInfo::WriteCentralHeader(TStream& output, TStream* sourceArchive) {
    const std::string name = FileNameLength > 0 ? StoredName() : std::string();
    const uint16_t z = Zip64SizeNeeded(true);
    VersionNeeded = z > 0 ? 45 : 20;

    // The source entry's own extra blocks travel with it, except its Zip64 block, which is
    // written anew. Only whole blocks are carried, and the length written is the length of
    // what is carried, so a damaged extra field cannot put the header out of step.
    std::string carried;
    if (SourceExtraLength > 0 && sourceArchive != nullptr) {
        std::vector<uint8_t> extra(SourceExtraLength);
        sourceArchive->Seek(SourceExtraOffset, soBeginning);
        const int32_t length = sourceArchive->Read(extra.data(), SourceExtraLength);
        int32_t at = 0;
        // Each block is 4 bytes of tag and size followed by its data. For example, a 12-byte block
        // followed by a 20-byte Zip64 block carries 12 bytes. A block whose size runs past what
        // was read stops the walk, keeping the whole blocks before it.
        while (length - at >= 4) {
            const uint16_t size = GetU16(&extra[at + 2]);
            if (length - at - 4 < size) {
                break;
            }
            if (GetU16(&extra[at]) != kZip64Tag) {
                carried.append(reinterpret_cast<const char*>(&extra[at]), 4 + size);
            }
            at += 4 + size;
        }
    }
    const size_t zip64Length = z > 0 ? z + 4u : 0u;
    // If the carried blocks and the new Zip64 block together would overflow the 16-bit length, the
    // carried blocks are dropped and only the Zip64 block is kept.
    if (carried.size() + zip64Length > 0xFFFF) {
        carried.clear();
    }
    CentralExtraLength = static_cast<uint16_t>(carried.size() + zip64Length);
    // A comment length without the comment's text would leave the header out of step with
    // the bytes that follow it; only a loaded comment is written.
    const uint16_t commentLength =
        (FileCommentLength > 0 && fileComment_) ? static_cast<uint16_t>(fileComment_->size()) : 0;

    std::string header;
    header.reserve(kCentralHeaderFixedSize + name.size() + carried.size());
    AppendU32(header, ZipSignatures().central);
    AppendU16(header, VersionMadeBy);
    AppendU16(header, VersionNeeded);
    AppendU16(header, Flags);
    AppendU16(header, CompressionMethod);
    AppendU32(header, FileDateTime);
    AppendU32(header, CRC32);
    AppendU32(header, compressedSizeField_);
    AppendU32(header, uncompressedSizeField_);
    AppendU16(header, FileNameLength);
    AppendU16(header, CentralExtraLength);
    AppendU16(header, commentLength);
    AppendU16(header, diskNumberField_);
    AppendU16(header, InternalAttributes);
    AppendU32(header, ExternalAttributes);
    AppendU32(header, localHeaderOffsetField_);
    header += name;
    // The order is name, carried blocks, then the Zip64 block written below, which matches
    // CentralExtraLength.
    header += carried;
    output.WriteBuffer(header.data(), static_cast<int32_t>(header.size()));
    if (z > 0) {
        WriteZip64Extra(output, true);
    } else if (zip64Info_) {
        zip64Info_.reset();
        zip64Supplied_ = 0;
    }
    if (commentLength > 0) {
        output.WriteBuffer(fileComment_->data(), commentLength);
    }
}

} // namespace bk
