// The zip driver: the steps of Zip, one file entry, the central directory, the ending.
#include "zip/zipper.h"

#include "platform/code_page.h"
#include "platform/date_time.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/text.h"
#include "zip/local_header_slot.h"
#include "zip/zip_exceptions.h"
#include "zip/zip_messages.h"
#include "zip/zipper_run.h"
#include "ziplib/dos_time.h"
#include "ziplib/lfn_file_stream.h"
#include "ziplib/names.h"
#include "ziplib/text_helpers.h"

namespace bk {

namespace {

// This number has no case in LoadZipMessage, so CompressEntryData passes its own text with it.
constexpr uint32_t kMessageSourceShrank = 208;

} // namespace

// The compressor's view of the writer: progress per block, pumping, a full disk.
class TZipper::TSourceProgress : public TEntryCompressionHost {
public:
    // sizeWhenOpened is the source size read from the header before compressing, and is the
    // denominator for the per-file percentage.
    TSourceProgress(TZipper& zipper, uint64_t sizeWhenOpened)
        : zipper_(zipper), sizeWhenOpened_(sizeWhenOpened) {}

    // Called once per block read from the source: count is that block's bytes, fileBytesRead the
    // running total for this file. For example, 1000 bytes read of a 4000-byte file gives
    // PercentOf(1000, 4000). bytesDone_ only advances while a total-progress handler is set.
    void SourceBlockRead(uint32_t count, uint64_t fileBytesRead) override {
        if (zipper_.OnFilePercentDone) {
            zipper_.OnFilePercentDone(&zipper_, PercentOf(static_cast<int64_t>(fileBytesRead),
                                                          static_cast<int64_t>(sizeWhenOpened_)));
        }
        if (zipper_.OnTotalPercentDone) {
            zipper_.bytesDone_ += count;
            zipper_.OnTotalPercentDone(&zipper_, PercentOf(zipper_.bytesDone_, zipper_.bytesToDo_));
        }
    }
    void ArchiveBlockWritten() override { zipper_.PumpMessages(); }
    // A short write to the archive becomes ENotEnoughRoom, which unwinds through RunZip's catch,
    // so the partial output is discarded.
    [[noreturn]] void ArchiveWriteFellShort() override {
        throw ENotEnoughRoom("Not enough room to write archive");
    }

private:
    TZipper& zipper_;
    uint64_t sizeWhenOpened_;
};

// OnZipComplete only hears of a run that returns; an exception leaves RunZip before it is called.
int32_t TZipper::Zip() {
    const int32_t written = RunZip();
    if (OnZipComplete) {
        OnZipComplete(this, written);
    }
    return written;
}

// A ZipName that is blank or only spaces, tabs and line breaks returns 0 before any state changes.
// Otherwise TRun holds the run's state. The sort mode and KeepZipOpen are saved, KeepZipOpen is
// forced on and sorting is turned off while entries are written. FinishSucceeded or FinishFailed
// restores both.
int32_t TZipper::RunZip() {
    if (Trim(ZipName(), " \t\r\n").empty()) {
        return 0;
    }
    run_ = std::make_unique<TRun>();
    run_->savedSortMode = SortMode;
    run_->savedKeepZipOpen = KeepZipOpen;
    KeepZipOpen = true;
    Sort(ByNone);
    // Any exception, a user cancel included, goes to FinishFailed, which discards the partial
    // archive and restores the settings, and is then rethrown.
    try {
        if (!FilesList.empty()) {
            ExpandFilesList();
        }
        // The list is tested again after expansion, so OnStartZipInfo is asked only when there is
        // something to zip. A handler that sets stopNow cancels the run through EUserCanceled.
        if (!FilesList.empty()) {
            bool stopNow = false;
            if (OnStartZipInfo) {
                // The handler gets a blank end record, not the archive's own.
                TEndCentral empty;
                OnStartZipInfo(this, static_cast<int32_t>(FilesList.size()), bytesToDo_, &empty,
                               stopNow);
            }
            if (stopNow) {
                throw EUserCanceled("User canceled Zip operation");
            }
        }
        bool unchanged = false;
        const bool elsewhere = WritesElsewhere();
        if (FileExists(ZipName())) {
            EnsureOpen();
            // When KeepUnchangedArchive answers true, no output is opened and no entries are
            // written. run_->archive stays empty, so FinishSucceeded leaves the directory as it
            // was.
            unchanged = KeepUnchangedArchive();
            if (!unchanged) {
                if (elsewhere) {
                    // The old archive stays where it is: the new one is a file of its own from
                    // the start, and is put on the disk before anyone renames it into place.
                    run_->archive = TTempArchive::InPlace(NewZipName, true);
                } else {
                    // An in-place rewrite goes through a temporary file in TempPath, or in the
                    // system temp folder when TempPath is empty or does not exist.
                    std::string folder = TempPath;
                    if (folder.empty() || !DirectoryExists(folder)) {
                        folder = TempFolder();
                    }
                    run_->archive = TTempArchive::Temporary(ZipName(), folder);
                }
                OpenOutput(true);
                // The existing entries are written to the output before any new ones, so the new
                // file entries follow them.
                UpdateExistingEntries();
            }
        } else {
            // With no existing archive, the output is created directly under its final name:
            // NewZipName when writing elsewhere, else ZipName.
            run_->archive =
                TTempArchive::InPlace(elsewhere ? NewZipName : ZipName(), FlushFilesOnClose);
            OpenOutput(false);
        }
        if (!unchanged) {
            WriteNewEntriesAndFinish();
        }
    } catch (...) {
        FinishFailed();
        throw;
    }
    FinishSucceeded();
    const int32_t written = run_->entriesWritten;
    run_.reset();
    return written;
}

void TZipper::WriteNewEntriesAndFinish() {
    // Items are taken in order; the list is only read from here on.
    StartCompressingAhead();
    for (size_t i = 0; i < FilesList.size(); ++i) {
        // An entry passes its list index only when a pipeline exists, and -1 otherwise, which
        // makes CompressEntryData compress it inline. The pipeline is reset before the central
        // directory is written, so its workers are finished by then.
        AddFileEntry(FilesList[i], run_->pipeline ? static_cast<int64_t>(i) : -1);
    }
    run_->pipeline.reset();
    WriteCentralDirectory();
    // The old archive is closed only once the new one is proven whole: a failure before
    // leaves the component as it was.
    const std::string name = ZipName();
    // The check stays empty without an OnCheckArchive handler. With one, a false answer throws
    // EArchiveRefused, which fails the whole run.
    TTempArchive::TCheck check;
    if (OnCheckArchive) {
        check = [this](const std::string& archiveFile) {
            if (!OnCheckArchive(this, archiveFile)) {
                throw EArchiveRefused("The new archive failed its check: " + ZipName());
            }
        };
    }
    // The callback clears the component's archive and sets again the name saved above.
    run_->archive->Keep(check, [&] {
        ClearArchive();
        SetZipName(name);
    });
    // Only after Keep succeeds does the component switch over to the file it wrote elsewhere.
    if (WritesElsewhere()) {
        // From here on the component describes the archive it wrote; the old one is let go.
        const std::string written = NewZipName;
        ClearArchive();
        SetZipName(written);
    }
}

bool TZipper::WritesElsewhere() const {
    // Writing elsewhere means NewZipName is not blank and AnsiCompareText finds it different from
    // ZipName.
    return !Trim(NewZipName, " \t\r\n").empty() && AnsiCompareText(NewZipName, ZipName()) != 0;
}

void TZipper::OpenOutput(bool updating) {
    run_->archive->Open(CreateArchiveFile, StreamBufferSize);
    // Both lists reserve one slot per new item plus one per existing entry. For example, 3 files
    // and 10 old entries give 13. byName is sorted by name to find duplicates and does not own its
    // headers; inOrder keeps the write order and owns them.
    const int32_t room =
        static_cast<int32_t>(FilesList.size()) + (Directory() ? Directory()->Count() : 0);
    run_->byName = std::make_unique<TSortedZip>(dupError);
    run_->byName->SortMode = ByName;
    run_->byName->OwnsItems = false;
    run_->byName->SetCapacity(room);
    run_->inOrder = std::make_unique<TSortedZip>(dupError);
    run_->inOrder->SortMode = ByNone;
    run_->inOrder->SetCapacity(room);
    run_->endRecord = std::make_unique<TEndCentral>();
    // When updating, or when the comment changed, the new end record starts as a copy of the old
    // one with its counts zeroed. Adding entries rebuilds the counts.
    if (updating || EndCentral().CommentChanged) {
        ArchiveComment(); // the comment travels with the record; load it first
        run_->endRecord->Assign(&EndCentral());
        run_->endRecord->SetTotalEntries(0);
        run_->endRecord->SetEntriesOnDisk(0);
        run_->endRecord->CommentChanged = false;
    }
}

bool TZipper::AddFileEntry(const std::string& item, int64_t pipelineIndex) {
    std::unique_ptr<TZipHeaderInfo> header = NewHeader();
    // An item ending in a backslash is a folder. It takes its time from the listing when that time
    // is valid, else the current time, and gets zero sizes, the stored method and a zero CRC.
    const bool isFolder = !item.empty() && item.back() == '\\';
    std::unique_ptr<TStream> source;
    int64_t sourceSize = 0;

    if (isFolder) {
        uint32_t time = 0;
        const std::string folder = item.substr(0, item.size() - 1);
        TSearchRec listed;
        if (DirectoryExists(item)) {
            if (ListFile(folder, listed) && listed.Time != kInvalidDosDateTime) {
                time = listed.Time;
            } else {
                time = DateTimeToDosDateTime(Now());
            }
            const int32_t attributes = FileGetAttr(folder);
            if (attributes >= 0) {
                header->ExternalAttributes = static_cast<uint32_t>(attributes);
            }
        } else {
            time = DateTimeToDosDateTime(Now());
        }
        header->FileDateTime = time;
        header->SetUncompressedSize(0);
        header->SetCompressedSize(0);
        header->CompressionMethod = 0;
        header->InternalAttributes = 0;
        header->CRC32 = 0;
    } else {
        // A missing file is reported through OnNoSuchFile and skipped.
        if (!FileExists(item)) {
            if (OnNoSuchFile) {
                OnNoSuchFile(this, item);
            }
            return false;
        }
        header->ExternalAttributes = static_cast<uint32_t>(FileGetAttr(item));
        // On each open failure, OnSkippingFile may set retry to try again. Without a handler, or
        // when retry stays false, the file is skipped on its first failure.
        for (;;) {
            try {
                source = std::make_unique<TLFNFileStream>(item, StreamBufferSize, false,
                                                          fmOpenRead | fmShareDenyNone);
                break;
            } catch (const EStreamError&) {
                bool retry = false;
                if (OnSkippingFile) {
                    OnSkippingFile(this, srFileOpenError, item, -1, retry);
                }
                if (!retry) {
                    return false;
                }
            }
        }
        header->FileDateTime = FileGetDate(static_cast<TLFNFileStream&>(*source).Handle());
        sourceSize = source->GetSize();
        header->SetUncompressedSize(static_cast<uint64_t>(sourceSize));
    }

    const std::string path = Store83Names ? ShortPathOf(item) : item;
    // A folder gets an empty file name, so its stored name comes only from the directory, and that
    // is set only when storePaths_ is on.
    header->SetFileName(isFolder ? std::string() : NamePartOf(path));
    // The local header will start at the current output position, because nothing for this entry
    // has been written yet.
    header->SetLocalHeaderOffset(static_cast<uint64_t>(run_->Output().GetPosition()));
    header->InternalAttributes = 0;
    header->SetDiskNumberStart(0);
    if (storePaths_) {
        header->SetDirectory(StoredFolderOf(path));
    }

    int32_t found = 0;
    // A name already in byName is skipped and reported as srNoOverwrite; any retry answer is
    // ignored. Its size comes off bytesToDo_, so total progress is not left waiting for bytes that
    // will never be read.
    if (run_->byName->Find(header.get(), found)) {
        bool retry = false;
        if (OnSkippingFile) {
            OnSkippingFile(this, srNoOverwrite, path, -1, retry);
        }
        bytesToDo_ -= sourceSize;
        return false;
    }
    bool skip = false;
    if (OnStartZip) {
        OnStartZip(this, path, *header, skip);
    }
    // A skip asked for by OnStartZip is handled the same way: the size comes off bytesToDo_ and
    // the source is closed before OnSkippingFile is called.
    if (skip) {
        bytesToDo_ -= sourceSize;
        source.reset();
        bool retry = false;
        if (OnSkippingFile) {
            OnSkippingFile(this, srSkippedInStartZip, path, -1, retry);
        }
        return false;
    }

    TStream& output = run_->Output();
    // The local header is written before the data. After compressing, the output seeks back to
    // LocalHeaderOffset to rewrite it through the slot with the final sizes and CRC, then returns
    // to the end. A folder keeps its provisional header.
    const TLocalHeaderSlot slot = WriteProvisionalLocalHeader(*header, output);
    if (isFolder) {
        if (OnEndZip) {
            OnEndZip(this, path, 0, 0, 0);
        }
    } else {
        CompressEntryData(*header, *source, path, pipelineIndex);
        const int64_t end = output.GetPosition();
        output.Seek(static_cast<int64_t>(header->LocalHeaderOffset()), soBeginning);
        WriteFinalLocalHeader(*header, output, slot);
        output.Seek(end, soBeginning);
        source.reset();
        // The archive attribute is cleared only after the source stream is closed.
        if (ResetArchiveBitOnZip) {
            const int32_t attributes = FileGetAttr(item);
            if (attributes >= 0) {
                FileSetAttr(item, static_cast<uint32_t>(attributes) & ~faArchive);
            }
        }
        if (OnEndZip) {
            OnEndZip(this, path, static_cast<int64_t>(header->UncompressedSize()),
                     static_cast<int64_t>(header->CompressedSize()), output.GetSize());
        }
    }
    // Only written entries reach the new directory and the count. With Dispose on, the source path
    // is queued and deleted only after the run succeeds.
    AddToNewDirectory(std::move(header));
    ++run_->entriesWritten;
    if (Dispose) {
        run_->disposeList.push_back(item);
    }
    return true;
}

void TZipper::StartCompressingAhead() {
    const int32_t threads = EffectiveThreadCount(Threads);
    if (threads <= 1) {
        return;
    }
    // Folders and empty items keep default slots, so indexes stay aligned with FilesList. A
    // pipeline is started only for more than one thread and more than one file.
    std::vector<TCompressionPipeline::TItem> items(FilesList.size());
    size_t files = 0;
    for (size_t i = 0; i < FilesList.size(); ++i) {
        const std::string& item = FilesList[i];
        if (item.empty() || item.back() == '\\') {
            continue;
        }
        // The name the entry will have, as AddFileEntry forms it, decides store or deflate.
        const std::string path = Store83Names ? ShortPathOf(item) : item;
        items[i].path = item;
        items[i].store = PackLevel == 0 || NameInList(NoCompressList, NamePartOf(path));
        ++files;
    }
    if (files > 1) {
        run_->pipeline = std::make_unique<TCompressionPipeline>(std::move(items), PackLevel,
                                                                threads, StreamBufferSize);
    }
}

void TZipper::CompressEntryData(TZipHeaderInfo& header, TStream& source, const std::string& path,
                                int64_t pipelineIndex) {
    // The uncompressed size set when the file was opened is kept here to detect a file that
    // shrank.
    const uint64_t sizeWhenOpened = header.UncompressedSize();
    const bool store = PackLevel == 0 || NameInList(NoCompressList, header.FileName());
    TSourceProgress progress(*this, sizeWhenOpened);
    std::optional<TCompressedEntry> ahead;
    if (run_->pipeline && pipelineIndex >= 0) {
        ahead = run_->pipeline->Deliver(static_cast<size_t>(pipelineIndex), store, PackLevel,
                                        run_->Output(), progress);
    }
    // Without a result from the pipeline, the entry is compressed inline. The workspace is created
    // on first use and reused for later entries.
    if (!ahead) {
        if (!run_->compression) {
            run_->compression = std::make_unique<TCompressionWorkspace>();
        }
        TEntryCompressor compressor(source, run_->Output(), progress, run_->compression.get());
        ahead = compressor.CompressEntryData(store, PackLevel);
    }
    const TCompressedEntry entry = *ahead;
    header.CompressionMethod = entry.method;
    header.SetCompressedSize(entry.compressedSize);
    if (store) {
        header.InternalAttributes = 0;
    }
    // For example, a file opened at 5000 bytes of which 4800 were read shows the message, and the
    // header records 4800.
    if (sizeWhenOpened > entry.uncompressedSize) {
        // The file shrank while it was read; what was read is what the entry holds.
        ShowZipMessage(kMessageSourceShrank,
                       "The file became shorter while it was being stored; the archive holds "
                       "the bytes that were read.",
                       path, kMbOk);
    }
    header.SetUncompressedSize(entry.uncompressedSize);
    header.CRC32 = entry.crc32;
    header.Flags |= CompressionOptionFlags(PackLevel);
}

void TZipper::AddToNewDirectory(std::unique_ptr<TZipHeaderInfo> header) {
    // The by-name list refuses a second entry of one name (EListError) while the header is
    // still ours; offsets in the new archive are distinct, so the owning list always takes it.
    run_->byName->Add(header.get());
    run_->inOrder->Add(header.release());
    // The total entry count grows by one for each added entry, on top of the zeroed count from
    // OpenOutput.
    run_->endRecord->SetTotalEntries(run_->endRecord->TotalEntries() + 1);
}

void TZipper::WriteCentralDirectory() {
    TStream& output = run_->Output();
    TEndCentral& end = *run_->endRecord;
    const int64_t start = output.GetPosition();
    // The central directory starts at the output's current position, right after the last entry's
    // data.
    end.SetCentralOffset(static_cast<uint64_t>(start));
    end.SetCentralStartDisk(0);
    for (int32_t i = 0; i < run_->inOrder->Count(); ++i) {
        TZipHeaderInfo& entry = *run_->inOrder->Entry(i);
        const int64_t headerStart = output.GetPosition();
        entry.WriteCentralHeader(output, ArchiveStream());
        // The entry now describes the new archive: a later update through this component
        // carries its extra blocks over from here, not from the old file that is gone.
        entry.CentralHeaderOffset = headerStart;
        // The extra field follows the fixed header and the name. A header at 1000 with an 8-byte
        // name puts it at 1000 + 46 + 8 = 1054.
        entry.SourceExtraOffset = headerStart + kCentralHeaderFixedSize + entry.FileNameLength;
        entry.SourceExtraLength = entry.CentralExtraLength;
        const uint16_t zip64 = entry.Zip64SizeNeeded(true);
        // The stored block length is the Zip64 payload plus 4 bytes of tag and length, or 0 when
        // no block is needed.
        entry.Zip64BlockLength = zip64 > 0 ? static_cast<uint16_t>(zip64 + 4) : 0;
        end.SetEntriesOnDisk(end.EntriesOnDisk() + 1);
    }
    // The directory's size is the bytes written since start, taken before the end record is
    // written.
    end.SetCentralSize(static_cast<uint64_t>(output.GetPosition() - start));
    end.SetDiskNumber(0);
    end.WriteEndRecord(output);
}

void TZipper::FinishSucceeded() {
    TRun& run = *run_;
    // An archive in run_ means output was written. In that case the component takes over the new
    // end record and the inOrder list as its directory.
    const bool rewritten = run.archive != nullptr;
    run.archive.reset();
    // Source files are disposed of only here, after success; a failed run keeps them.
    if (Dispose) {
        DisposeFiles();
    }
    if (rewritten) {
        EndCentral().Assign(run.endRecord.get());
        AdoptDirectory(std::move(run.inOrder));
        ArchiveDate = FileDateTimeOf(ZipName());
    }
    SortMode = ByNone;
    KeepZipOpen = run.savedKeepZipOpen;
    Sort(run.savedSortMode);
    DiskCount = 1;
    if (OnTotalPercentDone) {
        OnTotalPercentDone(this, 100);
    }
    run.byName.reset();
    run.endRecord.reset();
    CloseArchiveFile();
    FilesList.clear();
}

void TZipper::FinishFailed() {
    TRun& run = *run_;
    // The pipeline is reset first, so workers stop before the archive or the sources are released.
    run.pipeline.reset(); // the workers stop before anything they read from goes
    if (run.archive) {
        run.archive->Discard();
    }
    run.byName.reset();
    run.inOrder.reset();
    SortMode = run.savedSortMode;
    KeepZipOpen = run.savedKeepZipOpen;
    run.endRecord.reset();
    CloseArchiveFile();
    FilesList.clear();
    run_.reset();
}

// Each queued path is offered to OnDisposeFile, which can keep the file by setting skip. The queue
// is cleared afterwards.
void TZipper::DisposeFiles() {
    for (const std::string& path : run_->disposeList) {
        bool skip = false;
        if (OnDisposeFile) {
            OnDisposeFile(this, path, skip);
        }
        if (!skip) {
            RemoveFile(path);
        }
    }
    run_->disposeList.clear();
}

} // namespace bk
