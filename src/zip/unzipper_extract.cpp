// Extraction: choosing entries, where each one goes, overwriting, writing, times and checks.
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/temp_file.h"
#include "zip/extraction_pipeline.h"
#include "zip/extraction_state.h"
#include "zip/record_bytes.h"
#include "zip/unzipper.h"
#include "zip/work_ahead_pool.h"
#include "zip/zip_exceptions.h"
#include "zip/zip_messages.h"
#include "ziplib/dos_time.h"
#include "ziplib/folders.h"
#include "ziplib/lfn_file_stream.h"
#include "ziplib/wildcard_match.h"

#include <algorithm>
#include <cctype>

namespace bk {
namespace {

constexpr size_t kPromptTextLimit = 300;
// The attribute bits a file or folder can be given: read-only, hidden, system, archive.
constexpr uint32_t kSettableAttributes = 0x27;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    return text;
}

// The stored folder as a relative path below the destination: a drive ("D:"), leading
// backslashes (a root or a "\\server\share"), "." and ".." parts are dropped, so no entry can
// name a place outside the destination folder.
std::string ContainedFolder(const std::string& folder) {
    std::string result;
    size_t start = 0;
    if (folder.size() >= 2 && folder[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(folder[0]))) {
        start = 2;
    }
    while (start <= folder.size()) {
        size_t end = folder.find('\\', start);
        if (end == std::string::npos) {
            end = folder.size();
        }
        const std::string part = folder.substr(start, end - start);
        if (!part.empty() && part != "." && part != "..") {
            result += part;
            result += '\\';
        }
        start = end + 1;
    }
    return result;
}

TDateTime DateOrZero(uint32_t dosDateTime) {
    TDateTime value = 0;
    return TryDosDateTimeToDateTime(dosDateTime, value) ? value : 0;
}

} // namespace

// The entry's folder and name as the file system will see them: a name is cut at a NUL byte
// there, so it is cut here, before the checks that keep it inside the destination.
std::pair<std::string, std::string> TUnZipper::EffectiveName(const TZipHeaderInfo& entry) {
    const std::string full = entry.FullName();
    const size_t nul = full.find('\0');
    if (nul == std::string::npos) {
        return {entry.Directory(), entry.FileName()};
    }
    const std::string cut = full.substr(0, nul);
    return {FolderPartOf(cut), NamePartOf(cut)};
}

std::string TUnZipper::DestinationFolder(const TZipHeaderInfo& entry) const {
    // With no destination the current folder is the destination, in the same contained way.
    const std::string root = destDir_.empty() ? std::string() : destDir_ + "\\";
    std::string folder = EffectiveName(entry).first;
    if (!RecreateDirs || folder.empty()) {
        return root;
    }
    if (!RelativePathList.empty()) {
        folder = MakeRelative(folder);
    }
    return root + ContainedFolder(folder);
}

int32_t TUnZipper::UnZip() {
    struct ClearCancelOnExit {
        bool& request;
        ~ClearCancelOnExit() { request = false; }
    } clearCancel{CancelRequested};
    CancelRequested = false;
    OpenArchive();
    EnsureOpen();
    const int32_t result = ExtractChosen();
    CloseArchiveFile();
    return result;
}

int32_t TUnZipper::ExtractChosen() {
    const bool savedKeepZipOpen = KeepZipOpen;
    KeepZipOpen = true;
    TExtractionState state(*this);
    if (!destDir_.empty() && !DirectoryExists(destDir_)) {
        ForceDirectory(destDir_);
    }
    const bool multiDisk = endCentral_->DiskNumber() != 0;
    const TZipSortMode savedSortMode = SortMode;
    const bool resorted = multiDisk && SortMode != ByNone;
    if (resorted) {
        Sort(ByNone);
    }
    extractedCount_ = 0;
    skipRetry_ = false;

    struct Closing {
        TUnZipper& self;
        bool resorted;
        TZipSortMode savedSortMode;
        bool savedKeepZipOpen;
        ~Closing() {
            self.FilesList.clear();
            if (resorted) {
                self.Sort(savedSortMode);
            }
            if (self.OnUnZipComplete) {
                self.OnUnZipComplete(&self, self.extractedCount_);
            }
            self.KeepZipOpen = savedKeepZipOpen;
        }
    } closing{*this, resorted, savedSortMode, savedKeepZipOpen};

    // Selection pass, in the directory's order.
    state.OperationTotal = 0;
    state.OperationDone = 0;
    int32_t chosen = Count();
    std::vector<std::string> masks;
    masks.reserve(FilesList.size());
    for (const std::string& mask : FilesList) {
        masks.push_back(Lower(mask));
    }
    for (int32_t i = 0; i < Count(); ++i) {
        PumpMessages();
        TZipHeaderInfo& entry = Entry(i);
        entry.ToExtract = DoAll;
        if (entry.FileName().empty() && !RecreateDirs) {
            entry.ToExtract = false;
        } else if (!DoAll) {
            const std::string text = Lower(entry.FullName());
            for (const std::string& mask : masks) {
                if (WildcardMatches(mask, text)) {
                    entry.ToExtract = true;
                    break;
                }
            }
        }
        if (entry.ToExtract) {
            state.OperationTotal += static_cast<int64_t>(entry.UncompressedSize());
        } else {
            --chosen;
        }
    }

    bool stopNow = false;
    if (OnStartUnZipInfo) {
        OnStartUnZipInfo(this, chosen, state.OperationTotal, stopNow);
    }
    if (chosen > 0 && !stopNow) {
        // Destroyed before `closing` on every path: no file decoded ahead outlives the run.
        std::unique_ptr<TExtractionPipeline> ahead = StartDecodingAhead(state);
        for (int32_t i = 0; i < Count(); ++i) {
            if (Entry(i).ToExtract) {
                ExtractEntry(i, state);
            }
        }
        state.Ahead = nullptr;
    }
    return extractedCount_;
}

std::unique_ptr<TExtractionPipeline> TUnZipper::StartDecodingAhead(TExtractionState& state) {
    const int32_t threads = EffectiveThreadCount(Threads);
    if (threads <= 1 || endCentral_->DiskNumber() != 0 || streamMode_) {
        return nullptr;
    }
    std::vector<TExtractionPipeline::TItem> items;
    state.AheadPosition.assign(static_cast<size_t>(Count()), -1);
    for (int32_t i = 0; i < Count(); ++i) {
        const TZipHeaderInfo& entry = Entry(i);
        // Stored and deflated entries only: the older methods may ask the user things.
        if (!entry.ToExtract || entry.FileName().empty() || entry.IsEncrypted() ||
            (entry.CompressionMethod != 0 && entry.CompressionMethod != 8)) {
            continue;
        }
        std::string folder = DestinationFolder(entry);
        if (folder.empty()) {
            continue;
        }
        state.AheadPosition[static_cast<size_t>(i)] = static_cast<int32_t>(items.size());
        items.push_back({std::move(folder), entry.LocalHeaderOffset(), entry.CompressionMethod,
                         entry.CompressedSize(), entry.UncompressedSize()});
    }
    if (items.size() < 2) {
        return nullptr;
    }
    auto pipeline = std::make_unique<TExtractionPipeline>(zipName_, std::move(items), threads,
                                                          FlushFilesOnClose);
    state.Ahead = pipeline.get();
    return pipeline;
}

void TUnZipper::SkipEntry(TExtractionState& state, TSkipReason reason, const std::string& fname,
                          int32_t index) {
    if (OnSkippingFile) {
        OnSkippingFile(this, reason, fname, index, skipRetry_);
    }
    state.OperationTotal -= static_cast<int64_t>(WorkingHeader().UncompressedSize());
}

bool TUnZipper::MayOverwrite(int32_t index, std::string& fname) {
    if (OverwriteMode == Always || !FileExists(fname)) {
        return true;
    }
    const TZipHeaderInfo& header = WorkingHeader();
    switch (OverwriteMode) {
    case Never:
        return false;
    case ifNewer:
        return DateOrZero(header.FileDateTime) > FileDateTimeOf(fname);
    case ifOlder:
        return DateOrZero(header.FileDateTime) < FileDateTimeOf(fname);
    case Prompt: {
        if (OnPromptForOverwrite) {
            bool overwrite = false;
            OnPromptForOverwrite(this, overwrite, index, fname);
            return overwrite;
        }
        std::string text = LoadZipMessage(kMsgReplaceExisting) + EntryName(index) + "?";
        text.resize(std::min(text.size(), kPromptTextLimit));
        return ShowZipMessage(kMsgFileExists, text, LoadZipMessage(kMsgFileExists), kMbYesNo) ==
               kIdYes;
    }
    case Always:
        break;
    }
    return true;
}

void TUnZipper::ExtractEntry(int32_t index, TExtractionState& state) {
    TZipHeaderInfo& header = WorkingHeader();
    header.Assign(&Entry(index));

    uint16_t localNameLength = 0;
    uint16_t localExtraLength = 0;
    if (!header.FileName().empty()) {
        TStream& archive = *archiveStream_;
        uint8_t local[kLocalHeaderFixedSize] = {};
        archive.Seek(static_cast<int64_t>(header.LocalHeaderOffset()), soBeginning);
        // A local header that cannot be read leaves both lengths 0; the data then fails its
        // size or CRC check rather than being taken from somewhere else.
        if (archive.Read(local, kLocalHeaderFixedSize) == kLocalHeaderFixedSize) {
            localNameLength = GetU16(local + 26);
            localExtraLength = GetU16(local + 28);
        }
    }
    const std::string folder = DestinationFolder(header);

    if (header.FileName().empty()) {
        if (RecreateDirs && !folder.empty() && !DirectoryExists(folder)) {
            ForceDirectory(folder);
        }
        // An entry such as "./" or "../" reduces to the destination itself: that folder is the
        // user's, not the archive's, and keeps its attributes.
        const bool isDestination = folder == (destDir_.empty() ? std::string() : destDir_ + "\\");
        if (RetainAttributes && !folder.empty() && !isDestination) {
            // A read-only folder would refuse the files that follow it into it.
            FileSetAttr(WithoutTrailingBackslash(folder),
                        (header.ExternalAttributes & kSettableAttributes & ~faReadOnly) |
                            faDirectory);
        }
        ++extractedCount_;
        return;
    }

    const std::string fileName = EffectiveName(header).second;
    std::string fname = folder + fileName;
    bool skip = false;
    if (OnStartUnZip) {
        OnStartUnZip(this, index, fname, skip);
    }
    if (skip) {
        return;
    }
    const size_t cut = fname.find_last_of('\\');
    if (cut != std::string::npos && cut > 0 && !DirectoryExists(fname.substr(0, cut))) {
        ForceDirectory(fname.substr(0, cut));
    }
    if (header.IsEncrypted()) {
        // Traditional encryption is not built: no password can open the entry.
        SkipEntry(state, srBadPassword, header.FullName(), index);
        return;
    }
    state.CompressedBytesLeft = static_cast<int64_t>(
        std::min<uint64_t>(header.CompressedSize(), static_cast<uint64_t>(INT64_MAX)));
    state.UncompressedSizeRef() = header.UncompressedSize();

    if (!MayOverwrite(index, fname)) {
        SkipEntry(state, srNoOverwrite, fname, index);
        return;
    }

    // "." and ".." name folders, never a file this entry could be written to.
    const bool nameIsFolder = fileName.empty() || fileName == "." || fileName == "..";
    if (nameIsFolder || !MayReplace(fname)) {
        SkipEntry(state, srCreateError, fname, index);
        return;
    }

    // The data is decoded into a new file beside the target and takes the target's name only
    // once it has proved intact. A damaged entry, a full disk or an error half-way must never
    // cost the user the file that was there before.
    std::optional<TExtractionPipeline::TDecoded> ahead;
    const int32_t position = state.Ahead ? state.AheadPosition[static_cast<size_t>(index)] : -1;
    if (position >= 0) {
        state.BeginReplay();
        ahead = state.Ahead->Take(static_cast<size_t>(position), TempFile::FolderBeside(fname),
                                  [&state](uint32_t event) { state.Replay(event); });
    }
    if (ahead) {
        if (ahead->error) {
            std::rethrow_exception(ahead->error); // the partial file goes with `ahead`
        }
        CrcRegister = ~ahead->crc32;
        header.SetCompressedSize(ahead->compressedLeft);
        FinishEntry(index, state, fname, ahead->partial, ahead->success);
        return;
    }
    TempFile partial = TempFile::Beside(fname);
    std::optional<TS_BufferStream> output;
    if (partial.Created()) {
        try {
            output.emplace(OpenPartialFile(partial, header.UncompressedSize()), kStreamBufferSize);
        } catch (const Exception&) {
            output.reset();
        }
    }
    if (!output) {
        partial.Discard();
        SkipEntry(state, srCreateError, fname, index);
        return;
    }

    bool success = false;
    try {
        state.DecodeEntry(*output, localNameLength, localExtraLength);
        success = true;
    } catch (const EBiggerThanUncompressed&) {
    }
    try {
        output->Flush();
    } catch (const Exception&) {
        // The last bytes did not reach the file: it cannot hold the entry's data.
        success = false;
    }
    const bool written = output->Written();
    output.reset(); // before the file it writes to is closed
    partial.Close(FlushFilesOnClose && written);
    FinishEntry(index, state, fname, partial, success);
}

void TUnZipper::FinishEntry(int32_t index, TExtractionState& state, const std::string& fname,
                            TempFile& partial, bool success) {
    const TZipHeaderInfo& header = WorkingHeader();
    const uint32_t computed = ~CrcRegister;
    const TZipHeaderInfo& stored = Entry(index);
    // Fewer bytes than the directory says would leave the pre-sized file's tail as zeros: that
    // is no copy of the entry, whatever its CRC-32.
    const bool complete = state.BytesWritten() == stored.UncompressedSize();
    if (!(success && complete && computed == stored.CRC32)) {
        if (OnBadCRC) {
            OnBadCRC(this, computed, stored.CRC32, index);
        }
        partial.Discard();
        return;
    }
    if (!partial.Keep(fname)) {
        // The target is held open by another program (a running IDE keeps its packages
        // locked): it stays as it was, like a target that could not be created.
        partial.Discard();
        if (OnSkippingFile) {
            OnSkippingFile(this, srCreateError, fname, index, skipRetry_);
        }
        return;
    }
    FileSetDate(fname, ClampDosDateTime(header.FileDateTime));
    if (RetainAttributes) {
        FileSetAttr(fname, header.ExternalAttributes & kSettableAttributes);
    }
    if (OnEndUnZip) {
        OnEndUnZip(this, index, fname);
    }
    ++extractedCount_;
}

bool TUnZipper::MayReplace(const std::string& fname) {
    const int32_t attributes = FileGetAttr(fname);
    if (attributes < 0) {
        return true;
    }
    if ((attributes & faDirectory) != 0) {
        return false;
    }
    if ((attributes & faReadOnly) == 0) {
        return true;
    }
    return ReplaceReadOnly && FileSetAttr(fname, static_cast<uint32_t>(attributes) & ~faReadOnly);
}

} // namespace bk
