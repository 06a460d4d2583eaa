// The archive component: names an archive, reads its directory, and extracts its entries.
#pragma once

#include "platform/component.h"
#include "platform/date_time.h"
#include "zip/end_central.h"
#include "zip/sorted_zip.h"
#include "zip/zip_header_info.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bk {

class TLFNFileStream;
class TempFile;
class TExtractionPipeline;
class TExtractionState;

enum TUZOverwriteMode : uint8_t { Prompt, Always, Never, ifNewer, ifOlder };
enum TIncompleteZipMode : uint8_t { izAssumeMulti, izAssumeBad, izAssumeNotAZip };
enum TMultiMode : uint8_t { mmNone, mmSpan, mmBlocks };
enum TSkipReason : uint8_t {
    srBadPassword,
    srNoOverwrite,
    srFileOpenError,
    srCreateError,
    srExcludeList,
    srArchiveBitNotSet,
    srNoFileToFreshen,
    srSkippedInStartZip,
};

using TStartUnZipInfo =
    std::function<void(TObject* sender, int32_t numFiles, int64_t totalBytes, bool& stopNow)>;
using TFilePercentDone = std::function<void(TObject* sender, int32_t percent)>;
using TTotalPercentDone = std::function<void(TObject* sender, int32_t percent)>;
using TStartUnZipEvent =
    std::function<void(TObject* sender, int32_t fileIndex, std::string& fname, bool& skip)>;
using TEndUnZipEvent =
    std::function<void(TObject* sender, int32_t fileIndex, const std::string& fname)>;
using TPromptForOverwrite =
    std::function<void(TObject* sender, bool& overwriteIt, int32_t fileIndex, std::string& fname)>;
using TSkippingFile = std::function<void(TObject* sender, TSkipReason reason,
                                         const std::string& fname, int32_t fileIndex, bool& retry)>;
using TBadCRC =
    std::function<void(TObject* sender, uint32_t calcCRC, uint32_t storedCRC, int32_t fileIndex)>;
using TInCompleteZip = std::function<void(TObject* sender, TIncompleteZipMode& incompleteMode)>;
using TUnZipComplete = std::function<void(TObject* sender, int32_t fileCount)>;
using THandleMessage =
    std::function<void(TObject* sender, int32_t messageID, const std::string& msg1,
                       const std::string& msg2, uint32_t flags, int32_t& result)>;

// The standard reflected CRC-32 (polynomial 0xEDB88320) of bytes, continuing from register.
uint32_t CRC32UpdateBlock(const void* buffer, size_t length, uint32_t crcRegister);

class TUnZipper : public TComponent {
public:
    TUnZipper();
    ~TUnZipper() override;
    TUnZipper(const TUnZipper&) = delete;
    TUnZipper& operator=(const TUnZipper&) = delete;

    std::string ClassName() const override { return "TUnZipper"; }

    // --- published settings ---
    const std::string& ZipName() const { return zipName_; }
    // A new name (ignoring case) forgets the open archive; a name ending in "?" asks the user
    // for a file.
    void SetZipName(const std::string& value);
    const std::string& DestDir() const { return destDir_; }
    // "?" asks the user for a folder; one trailing backslash is removed.
    void SetDestDir(const std::string& value);
    const std::string& RootDir() const { return rootDir_; }
    // Adds a trailing backslash; RelativePathList then holds exactly this root.
    void SetRootDir(const std::string& value);

    std::vector<std::string> RelativePathList;
    // Stored only; Sort applies it.
    TZipSortMode SortMode = ByNone;
    bool RecreateDirs = false;
    TUZOverwriteMode OverwriteMode = Prompt;
    std::vector<std::string> FilesList;
    bool DoAll = false;
    TIncompleteZipMode IncompleteZipMode = izAssumeMulti;
    bool KeepZipOpen = false;
    bool DoProcessMessages = true;
    bool RetainAttributes = true;
    bool ReplaceReadOnly = false;
    bool FlushFilesOnClose = false;
    TOEMConvert OEMConvert = oemAlways;

    // --- published events ---
    TStartUnZipInfo OnStartUnZipInfo;
    TFilePercentDone OnFilePercentDone;
    TTotalPercentDone OnTotalPercentDone;
    TStartUnZipEvent OnStartUnZip;
    TEndUnZipEvent OnEndUnZip;
    TPromptForOverwrite OnPromptForOverwrite;
    TSkippingFile OnSkippingFile;
    TBadCRC OnBadCRC;
    TInCompleteZip OnInCompleteZip;
    TUnZipComplete OnUnZipComplete;
    THandleMessage OnHandleMessage;

    // --- state ---
    // Traditional PKWARE encryption is not built; entries that need it are skipped.
    std::string Password;
    // Modification time of the archive file when its directory was read; 0 when none.
    TDateTime ArchiveDate = 0;
    uint32_t CurrentDisk = 0;
    uint32_t DiskCount = 1;
    bool Repaired = false;
    // After a repair: the names (as FullName) of the entries the central directory lists but
    // whose local headers the repair did not find; their data is lost. Empty otherwise.
    std::vector<std::string> LostEntries;
    int32_t StreamBufferSize = 8192;
    // Worker threads for compressing (TZipper) or extracting entries: 0 for one per core (at
    // most 8), 1 for everything on the calling thread. Archives, events and their order are
    // the same whatever the count.
    int32_t Threads = 0;
    // Set by a caller (from a window handler run while messages are pumped) to stop the
    // running operation at the next block with EUserCanceled "User Aborted Operation".
    bool CancelRequested = false;

    // --- operations ---
    void OpenArchive();
    void Sort(TZipSortMode mode);
    int32_t Count() const;
    std::string EntryName(int32_t index) const;
    TDateTime EntryDateTime(int32_t index) const;
    std::string EntryComment(int32_t index);
    std::string ArchiveComment();
    void SetArchiveComment(const std::string& text);
    std::string MakeRelative(const std::string& path) const;
    std::unique_ptr<TZipHeaderInfo> NewHeader() const;
    int32_t ShowZipMessage(int32_t messageID, const std::string& text, const std::string& caption,
                           uint32_t flags);
    void CRC32UpdateBuffer(const void* buffer, size_t length);
    uint32_t CrcRegister = 0xFFFFFFFF;

    // Extracts the chosen entries; returns how many were extracted.
    int32_t UnZip();

    // The entry at index in the caller's order (the view); EListError when out of range.
    TZipHeaderInfo& Entry(int32_t index) const;
    // The directory proper, in archive order, or none before a directory is read.
    TSortedZip* Directory() const { return directory_.get(); }
    TEndCentral& EndCentral() { return *endCentral_; }
    TZipHeaderInfo& WorkingHeader() { return *workingHeader_; }
    TStream* ArchiveStream() const;

    // Opens the archive file when it is closed and reads the directory when none is loaded or
    // the file changed since.
    void EnsureOpen();
    // Closes the archive file unless KeepZipOpen says to keep it.
    void CloseArchiveFile();
    // Forgets everything about the archive, its name included.
    void ClearArchive();

protected:
    TMultiMode GetMultiDiskMode() const { return multiDiskMode_; }
    void SetMultiDiskMode(TMultiMode value) { multiDiskMode_ = value; }

    void ReadDirectory();
    bool RepairDirectory();
    // Replaces the directory (the writer's new one after an update); the view follows SortMode.
    void AdoptDirectory(std::unique_ptr<TSortedZip> directory);
    // Forgets the directory and its view without touching the file or the name.
    void DiscardDirectory();
    void CloseArchiveFileAlways();
    [[noreturn]] void IndexError(int32_t index) const;
    // When a cancel request is set: clears it and raises EUserCanceled.
    void HonourCancelRequest();
    void PumpMessages();

private:
    friend class TExtractionState;

    void ExtractEntry(int32_t index, TExtractionState& state);
    // After the data is in the partial file (closed): checked, kept in fname's place or
    // discarded, dated, reported.
    void FinishEntry(int32_t index, TExtractionState& state, const std::string& fname,
                     TempFile& partial, bool success);
    std::unique_ptr<TExtractionPipeline> StartDecodingAhead(TExtractionState& state);
    std::string DestinationFolder(const TZipHeaderInfo& entry) const;
    static std::pair<std::string, std::string> EffectiveName(const TZipHeaderInfo& entry);
    bool MayOverwrite(int32_t index, std::string& fname);
    // Whether an existing file at fname may be replaced: not a folder, and not read-only
    // unless ReplaceReadOnly allows clearing the flag (which it then does).
    bool MayReplace(const std::string& fname);
    void SkipEntry(TExtractionState& state, TSkipReason reason, const std::string& fname,
                   int32_t index);
    int32_t ExtractChosen();
    TDateTime ArchiveFileDate() const;

    std::string zipName_;
    std::string destDir_;
    std::string rootDir_;
    std::unique_ptr<TLFNFileStream> archiveStream_;
    std::unique_ptr<TSortedZip> directory_;
    std::unique_ptr<TSortedZip> view_;
    std::unique_ptr<TEndCentral> endCentral_;
    std::unique_ptr<TZipHeaderInfo> workingHeader_;
    TMultiMode multiDiskMode_ = mmNone;
    bool streamMode_ = false;
    int32_t extractedCount_ = 0;
    bool skipRetry_ = false;
};

} // namespace bk
