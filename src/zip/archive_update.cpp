// Updating an archive: each old entry is carried over unchanged or replaced in its place.
#include "zip/zipper.h"

#include "platform/code_page.h"
#include "platform/date_time.h"
#include "platform/folder_listing.h"
#include "platform/text.h"
#include "zip/record_bytes.h"
#include "zip/signatures.h"
#include "zip/zip_exceptions.h"
#include "zip/zipper_run.h"
#include "ziplib/dos_time.h"
#include "ziplib/text_helpers.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace bk {

namespace {

// Carried-over data moves in blocks this large: each block is one read and one write that pass
// the streams' buffers by, so an update of an unchanged archive costs little more than a copy
// of it, while progress and message pumping still come every few milliseconds.
constexpr int32_t kCopyBlockSize = 256 * 1024;

// The old local extra field without its Zip64 block: the new header writes its own, and a
// reader must not meet two. Only whole blocks are kept.
std::string ExtraWithoutZip64(const std::string& extra) {
    std::string kept;
    size_t at = 0;
    while (extra.size() - at >= 4) {
        const uint16_t tag = GetU16(reinterpret_cast<const uint8_t*>(&extra[at]));
        const uint16_t size = GetU16(reinterpret_cast<const uint8_t*>(&extra[at + 2]));
        if (extra.size() - at - 4 < size) {
            break;
        }
        if (tag != kZip64Tag) {
            kept.append(extra, at, 4u + size);
        }
        at += 4u + size;
    }
    return kept;
}

} // namespace

// An update that would carry every entry over as it stands, replace none, add none and drop
// none leaves the archive as it is: not rewritten, not committed again. Every item must match
// an entry of its own that is not older than its file; the entries are reported as kept. A
// repaired directory or a changed comment is written out the usual way.
bool TZipper::KeepUnchangedArchive() {
    if (Repaired || EndCentral().CommentChanged || (ZipAction == zaReplace && !FilesList.empty())) {
        return false;
    }
    // An empty file passes here as an archive without entries, yet it holds no end record:
    // it is written out as a real (empty) archive, not kept.
    if (ArchiveStream() == nullptr || ArchiveStream()->GetSize() == 0) {
        return false;
    }
    TSortedZip& directory = *Directory();
    std::unordered_map<std::string, int32_t> entryByKey;
    for (int32_t i = 0; i < directory.Count(); ++i) {
        const TZipHeaderInfo& entry = *directory.Entry(i);
        if (entry.EntryStatus == 2 || !entryByKey.emplace(LowerAscii(entry.FullName()), i).second) {
            return false; // a deletion, or two entries of one name: the update decides
        }
    }
    std::vector<size_t> itemOfEntry(static_cast<size_t>(directory.Count()), FilesList.size());
    for (size_t k = 0; k < FilesList.size(); ++k) {
        const auto match = entryByKey.find(EntryKeyOf(FilesList[k]));
        if (match == entryByKey.end()) {
            return false; // a new entry
        }
        const auto entry = static_cast<size_t>(match->second);
        if (itemOfEntry[entry] != FilesList.size() ||
            FileReplacesEntry(match->second, FilesList[k])) {
            return false; // a second item of the name, or a file that replaces its entry
        }
        itemOfEntry[entry] = k;
    }
    for (int32_t i = 0; i < directory.Count(); ++i) {
        if (OnUpdate) {
            OnUpdate(this, uaKeeping, i);
        }
        const size_t item = itemOfEntry[static_cast<size_t>(i)];
        if (Dispose && item != FilesList.size()) {
            run_->disposeList.push_back(FilesList[item]);
        }
    }
    FilesList.clear();
    return true;
}

bool TZipper::FileReplacesEntry(int32_t index, const std::string& item) const {
    if (!ReplaceChangedEntries) {
        return EntryDateTime(index) < FileDateTimeOf(item);
    }
    TSearchRec listed;
    if (!ListedFile(item, listed)) {
        return true; // the write finds out what is wrong with it, and keeps the entry then
    }
    const TZipHeaderInfo& entry = *Directory()->Entry(index);
    return entry.FileDateTime != listed.Time ||
           entry.UncompressedSize() != static_cast<uint64_t>(listed.Size);
}

void TZipper::UpdateExistingEntries() {
    TSortedZip& directory = *Directory();
    // Each item's key, computed once; an item matched to an entry leaves the list.
    std::unordered_map<std::string, std::vector<size_t>> itemsByKey;
    for (size_t i = 0; i < FilesList.size(); ++i) {
        itemsByKey[EntryKeyOf(FilesList[i])].push_back(i);
    }
    std::vector<bool> taken(FilesList.size(), false);

    for (int32_t i = 0; i < directory.Count(); ++i) {
        std::unique_ptr<TZipHeaderInfo> header = NewHeader();
        header->Assign(directory.Entry(i));
        if (header->EntryStatus == 2) {
            continue;
        }
        if (header->FileCommentLength > 0 && !header->HasFileComment()) {
            header->SetFileComment(EntryComment(i));
        }
        // Assign leaves out where the old central extra field lies; the new central header
        // carries its blocks over from there.
        header->SourceExtraOffset = directory.Entry(i)->SourceExtraOffset;
        header->SourceExtraLength = directory.Entry(i)->SourceExtraLength;
        header->Zip64BlockLength = directory.Entry(i)->Zip64BlockLength;

        bool keep = true;
        bool replacing = false;
        const auto match = itemsByKey.find(LowerAscii(header->FullName()));
        size_t itemIndex = 0;
        if (match != itemsByKey.end()) {
            for (size_t candidate : match->second) {
                if (!taken[candidate]) {
                    itemIndex = candidate;
                    replacing = true;
                    break;
                }
            }
        }
        if (replacing) {
            const std::string& item = FilesList[itemIndex];
            taken[itemIndex] = true;
            if (ZipAction != zaReplace && !FileReplacesEntry(i, item)) {
                replacing = false;
                if (Dispose) {
                    run_->disposeList.push_back(item);
                }
                TSearchRec listed;
                if (ListedFile(item, listed)) {
                    bytesToDo_ += static_cast<int64_t>(header->CompressedSize()) - listed.Size;
                }
            }
        }
        if (replacing) {
            keep = false;
            if (OnUpdate) {
                OnUpdate(this, uaReplacing, i);
            }
            // A file that is gone, unreadable or skipped is not written: its old entry stays,
            // so an update never loses what the archive held.
            if (!AddFileEntry(FilesList[itemIndex])) {
                keep = true;
                bytesToDo_ += static_cast<int64_t>(header->CompressedSize());
            }
        }
        if (keep) {
            if (OnUpdate) {
                OnUpdate(this, uaKeeping, i);
            }
            CopyEntryUnchanged(*header);
            AddToNewDirectory(std::move(header));
        }
    }

    std::vector<std::string> remaining;
    for (size_t i = 0; i < FilesList.size(); ++i) {
        if (!taken[i]) {
            remaining.push_back(std::move(FilesList[i]));
        }
    }
    FilesList = std::move(remaining);
}

void TZipper::CopyEntryUnchanged(TZipHeaderInfo& header) {
    TStream& archive = *ArchiveStream();
    TStream& output = run_->Output();
    archive.Seek(static_cast<int64_t>(header.LocalHeaderOffset()), soBeginning);
    uint8_t fixed[kLocalHeaderFixedSize];
    if (archive.Read(fixed, kLocalHeaderFixedSize) != kLocalHeaderFixedSize ||
        GetU32(fixed) != ZipSignatures().local) {
        // Copying from elsewhere would put garbage in the new archive under this name.
        throw EBadZipFile("Not a valid zip file!");
    }
    const uint16_t nameLength = GetU16(fixed + 26);
    const uint16_t extraLength = GetU16(fixed + 28);
    archive.Seek(nameLength, soCurrent);
    std::string extra(extraLength, '\0');
    if (extraLength > 0) {
        archive.ReadBuffer(extra.data(), extraLength);
    }
    extra = ExtraWithoutZip64(extra);

    header.LocalExtraLength = static_cast<uint16_t>(extra.size());
    header.SetLocalHeaderOffset(static_cast<uint64_t>(output.GetPosition()));
    header.Flags &= static_cast<uint16_t>(~kFlagDataDescriptor);
    header.WriteLocalHeader(output);
    if (!extra.empty()) {
        output.WriteBuffer(extra.data(), static_cast<int32_t>(extra.size()));
    }

    const int64_t toCopy = static_cast<int64_t>(header.CompressedSize());
    if (!run_->copyBlock) {
        run_->copyBlock = std::make_unique_for_overwrite<uint8_t[]>(kCopyBlockSize);
    }
    uint8_t* block = run_->copyBlock.get();
    int64_t copied = 0;
    while (copied < toCopy) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(kCopyBlockSize, toCopy - copied));
        archive.ReadBuffer(block, n);
        if (output.Write(block, n) != n) {
            throw ENotEnoughRoom("Not enough room to write archive");
        }
        copied += n;
        BlockCopied(n, copied, toCopy);
    }
}

void TZipper::BlockCopied(int64_t count, int64_t copied, int64_t toCopy) {
    if (OnFilePercentDone) {
        OnFilePercentDone(this, PercentOf(copied, toCopy));
    }
    if (OnTotalPercentDone) {
        bytesDone_ += count;
        OnTotalPercentDone(this, PercentOf(bytesDone_, bytesToDo_));
    }
    PumpMessages();
}

} // namespace bk
