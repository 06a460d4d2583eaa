// The archive writer: creates an archive from files, or updates the one already there.
#pragma once

#include "platform/folder_listing.h"
#include "zip/end_central.h"
#include "zip/entry_compression.h"
#include "zip/sorted_zip.h"
#include "zip/temp_archive.h"
#include "zip/unzipper.h"
#include "zip/zip_header_info.h"
#include "ziplib/buffer_stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bk {

enum TZipAction : uint8_t { zaUpdate, zaReplace, zaFreshen };
enum TUpdateAction : uint8_t { uaReplacing, uaKeeping };

using TStartZipInfo = std::function<void(TObject* sender, int32_t numFiles, int64_t totalBytes,
                                         TEndCentral* endCentralRecord, bool& stopNow)>;
using TStartZipEvent = std::function<void(TObject* sender, const std::string& fname,
                                          TZipHeaderInfo& zipHeader, bool& skip)>;
using TEndZipFileEvent =
    std::function<void(TObject* sender, const std::string& fname, int64_t uncompressedSize,
                       int64_t compressedSize, int64_t currentZipSize)>;
using TNoSuchFileEvent = std::function<void(TObject* sender, const std::string& fname)>;
using TOnRecursingFile = std::function<void(TObject* sender, const std::string& fname)>;
using TUpdateEvent = std::function<void(TObject* sender, TUpdateAction action, int32_t fileIndex)>;
using TDisposeEvent = std::function<void(TObject* sender, const std::string& fname, bool& skip)>;
using TZipComplete = std::function<void(TObject* sender, int32_t fileCount)>;
// Looks at the finished archive file before it takes the old archive's place; false refuses it.
using TCheckArchiveEvent = std::function<bool(TObject* sender, const std::string& archiveFile)>;

// Whether a path matches one of the masks: a mask with a backslash is matched against the whole
// path, any other against the file name; ASCII case is ignored.
bool NameInList(const std::vector<std::string>& masks, const std::string& path);

class TZipper : public TUnZipper {
public:
    TZipper();
    ~TZipper() override;

    std::string ClassName() const override { return "TZipper"; }

    // Creates or updates the archive named by ZipName from FilesList; returns the number of
    // entries written (new ones and replacements). On an exception nothing of the old archive
    // is lost and no temporary or partly written file is left.
    int32_t Zip();

    // Settings whose setters reach other settings.
    bool StorePaths() const { return storePaths_; }
    void SetStorePaths(bool value);
    bool RelativePaths() const { return relativePaths_; }
    void SetRelativePaths(bool value);
    bool StoreVolumes() const { return storeVolumes_; }
    void SetStoreVolumes(bool value);
    void SetIncludeHiddenFiles(bool value) { SetMaskBit(0x02, value); }
    void SetIncludeReadOnlyFiles(bool value) { SetMaskBit(0x01, value); }
    uint32_t AttributeMask() const { return attributeMask_; }

    int PackLevel = 6;
    bool Recurse = false;
    bool Dispose = false;
    TZipAction ZipAction = zaUpdate;
    // Updating, an entry is replaced whenever its file's time or size differs from it, also by
    // an older file (a component taken back to an earlier release); otherwise only a newer
    // file replaces its entry.
    bool ReplaceChangedEntries = false;
    bool Store83Names = false;
    std::string TempPath;
    bool SkipIfArchiveBitNotSet = false;
    bool ResetArchiveBitOnZip = false;
    std::vector<std::string> ExcludeList;
    std::vector<std::string> NoCompressList;
    bool AddDirEntriesOnRecurse = false;

    TStartZipInfo OnStartZipInfo;
    TStartZipEvent OnStartZip;
    TEndZipFileEvent OnEndZip;
    TNoSuchFileEvent OnNoSuchFile;
    TOnRecursingFile OnRecursingFile;
    TUpdateEvent OnUpdate;
    TDisposeEvent OnDisposeFile;
    TZipComplete OnZipComplete;
    // When set, a run keeps its new archive only if this accepts it: a refused one is discarded
    // (the old archive stays as it was, a new one is not left behind) and Zip raises
    // EArchiveRefused. A backup reads its archive back here, while the old one still exists.
    TCheckArchiveEvent OnCheckArchive;

    // When set, the new archive is written under this name and the archive named by ZipName is
    // only read, never changed: an update builds on it, and an update that would leave it as it
    // is writes nothing at all (no file of this name is made). Once a run wrote the new archive,
    // the component holds it (ZipName is this name). Empty: the new archive takes ZipName's place.
    std::string NewZipName;

    // Creates each file the writer writes. Tests put a fault-injecting one here.
    TCreateArchiveFile CreateArchiveFile;

    // The name rules of the file list (used by the update to match files with entries).
    std::string StoredFolderOf(const std::string& path);
    std::string EntryKeyOf(const std::string& path);

private:
    class TSourceProgress;
    struct TRun;

    int32_t RunZip();
    // Whether NewZipName names another file than ZipName.
    bool WritesElsewhere() const;
    void OpenOutput(bool updating);
    void ExpandFilesList();
    bool ListFile(const std::string& path, TSearchRec& found) const;
    // ListFile, answered from the run's listing of the file list where it holds the file.
    bool ListedFile(const std::string& path, TSearchRec& found) const;
    // Whether the file item takes the place of the directory's entry index in an update.
    bool FileReplacesEntry(int32_t index, const std::string& item) const;
    bool PassesFreshenAndArchiveBit(const std::string& path, uint32_t attributes);
    // pipelineIndex: the item's place in the items compressed ahead, -1 for none.
    bool AddFileEntry(const std::string& item, int64_t pipelineIndex = -1);
    void CompressEntryData(TZipHeaderInfo& header, TStream& source, const std::string& path,
                           int64_t pipelineIndex);
    void StartCompressingAhead();
    bool KeepUnchangedArchive();
    void WriteNewEntriesAndFinish();
    void UpdateExistingEntries();
    void CopyEntryUnchanged(TZipHeaderInfo& header);
    void AddToNewDirectory(std::unique_ptr<TZipHeaderInfo> header);
    void WriteCentralDirectory();
    void FinishSucceeded();
    void FinishFailed();
    void DisposeFiles();
    void BlockCopied(int64_t count, int64_t copied, int64_t toCopy);
    void SetMaskBit(uint32_t bit, bool value);

    bool storePaths_ = false;
    bool relativePaths_ = false;
    bool storeVolumes_ = false;
    uint32_t attributeMask_ = 0x39;

    int64_t bytesToDo_ = 0;
    int64_t bytesDone_ = 0;
    std::unique_ptr<TRun> run_;
    std::unique_ptr<TSortedZip> freshenLookup_; // while the file list is expanded
};

} // namespace bk
