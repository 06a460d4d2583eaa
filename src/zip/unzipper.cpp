// The archive component's settings, per-entry queries, comments, messages and CRC-32.
#include "zip/unzipper.h"

#include "platform/code_page.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/list_error.h"
#include "platform/path.h"
#include "zip/record_bytes.h"
#include "zip/zip_exceptions.h"
#include "zip/zip_messages.h"
#include "ziplib/lfn_file_stream.h"
#include "ziplib/message_pump.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace bk {

// --- CRC-32 -----------------------------------------------------------------------------

uint32_t CRC32UpdateBlock(const void* buffer, size_t length, uint32_t crcRegister) {
    // zlib's crc32 works on the complemented register, several bytes at a time.
    const auto* bytes = static_cast<const Bytef*>(buffer);
    // CrcRegister holds the raw register while crc32 takes and returns the complemented value, so
    // it is flipped on the way in and out; the mask keeps a wider uLong to 32 bits.
    uLong crc = ~crcRegister & 0xFFFFFFFFu;
    while (length > 0) {
        // crc32 takes a uInt length, so larger buffers go in slices of at most 2^30 bytes;
        // chaining the slices gives the same value as one call.
        const auto n = static_cast<uInt>(std::min<size_t>(length, 1u << 30));
        crc = crc32(crc, bytes, n);
        bytes += n;
        length -= n;
    }
    return ~static_cast<uint32_t>(crc);
}

void TUnZipper::CRC32UpdateBuffer(const void* buffer, size_t length) {
    CrcRegister = CRC32UpdateBlock(buffer, length, CrcRegister);
}

// --- life -------------------------------------------------------------------------------

TUnZipper::TUnZipper() : endCentral_(std::make_unique<TEndCentral>()) {
    // The working header, like every header made by NewHeader, reads names with the OEMConvert
    // setting held at the moment it is made.
    workingHeader_ = NewHeader();
}

TUnZipper::~TUnZipper() {
    try {
        ClearArchive();
    } catch (...) {
        // Closing a read-only archive cannot lose anything; a destructor must not throw.
    }
}

std::unique_ptr<TZipHeaderInfo> TUnZipper::NewHeader() const {
    auto header = std::make_unique<TZipHeaderInfo>();
    header->NameCodePage = OEMConvert;
    return header;
}

// --- names ------------------------------------------------------------------------------

void TUnZipper::SetZipName(const std::string& value) {
    // A name that differs only in case keeps the loaded directory and the open file.
    if (AnsiCompareText(value, zipName_) == 0) {
        return;
    }
    std::string name = value;
    if (!name.empty() && name.back() == '?') {
        std::string folder = FolderPartOf(name);
        if (folder.empty() || !DirectoryExists(folder)) {
            folder = "C:\\";
        }
        std::string chosen;
        if (!PromptForOpenFile(LoadZipMessage(kMsgOpenZipFile), LoadZipMessage(kMsgZipFilter),
                               folder, chosen)) {
            throw EUserCanceled(LoadZipMessage(kMsgCanceledZipName));
        }
        name = chosen;
    }
    // The new name drops everything read from the old archive: directory, date, end record, open
    // file, repair flag and stream mode.
    zipName_ = name;
    DiscardDirectory();
    ArchiveDate = 0;
    endCentral_->ResetEndRecord();
    CloseArchiveFileAlways();
    Repaired = false;
    streamMode_ = false;
}

void TUnZipper::SetDestDir(const std::string& value) {
    std::string folder = value;
    if (folder == "?") {
        const std::string start = DirectoryExists(destDir_) ? destDir_ : CurrentFolder();
        std::string chosen;
        if (!PromptForFolder(start, chosen)) {
            throw EUserCanceled(LoadZipMessage(kMsgCanceledDestDir));
        }
        folder = chosen;
    }
    destDir_ = WithoutTrailingBackslash(folder);
}

void TUnZipper::SetRootDir(const std::string& value) {
    rootDir_ = FolderPrefixOf(value);
    // Setting a root replaces the whole relative-path list with that one prefix.
    RelativePathList.assign(1, rootDir_);
}

// Strips the first root in list order that begins path, ignoring case and skipping empty roots:
// root "C:\Data\" turns "c:\data\a.txt" into "a.txt"; with no match, path comes back whole.
std::string TUnZipper::MakeRelative(const std::string& path) const {
    for (const std::string& root : RelativePathList) {
        if (root.empty() || root.size() > path.size()) {
            continue;
        }
        if (AnsiCompareText(path.substr(0, root.size()), root) == 0) {
            return path.substr(root.size());
        }
    }
    return path;
}

// --- entries ----------------------------------------------------------------------------

int32_t TUnZipper::Count() const {
    // With no directory loaded Count is 0, so Entry raises for every index.
    return directory_ ? directory_->Count() : 0;
}

void TUnZipper::IndexError(int32_t index) const {
    std::string text = LoadZipMessage(kMsgIndexOutOfRange);
    text.replace(text.find("%d"), 2, std::to_string(index));
    throw EListError(text);
}

TZipHeaderInfo& TUnZipper::Entry(int32_t index) const {
    if (index < 0 || index >= Count()) {
        IndexError(index);
    }
    // Indexes count in the sorted view when one exists, otherwise in the directory's own order.
    const TSortedZip& view = view_ ? *view_ : *directory_;
    return *view.Entry(index);
}

std::string TUnZipper::EntryName(int32_t index) const {
    return Entry(index).FileName();
}

TDateTime TUnZipper::EntryDateTime(int32_t index) const {
    TDateTime value = 0;
    // An invalid stamp gives the current time here, unlike the sort, which uses 0.
    if (!TryDosDateTimeToDateTime(Entry(index).FileDateTime, value)) {
        value = Now();
    }
    return value;
}

std::string TUnZipper::EntryComment(int32_t index) {
    TZipHeaderInfo& entry = Entry(index);
    if (entry.FileCommentLength == 0) {
        return {};
    }
    if (entry.HasFileComment()) {
        return entry.FileComment();
    }
    // The comment is read on demand: the central header is read again, and its name and extra
    // lengths at offsets 28 and 30 are skipped to reach the comment, whose length is at offset 32.
    EnsureOpen();
    TStream& stream = *archiveStream_;
    const int64_t saved = stream.GetPosition();
    uint8_t header[kCentralHeaderFixedSize];
    std::string comment;
    stream.Seek(entry.CentralHeaderOffset, soBeginning);
    if (stream.Read(header, kCentralHeaderFixedSize) == kCentralHeaderFixedSize) {
        stream.Seek(GetU16(header + 28) + GetU16(header + 30), soCurrent);
        comment.resize(GetU16(header + 32));
        // A short read keeps only the bytes read; a negative result gives an empty comment.
        comment.resize(static_cast<size_t>(
            std::max(0, stream.Read(comment.data(), static_cast<int32_t>(comment.size())))));
    }
    // The position goes back so that a read in progress on the archive goes on where it was.
    stream.Seek(saved, soBeginning);
    // Loading is not a change: the end record's CommentChanged stays as it was.
    entry.SetFileComment(comment);
    // Outside multi-disk mode the archive is closed again after each such lookup.
    if (GetMultiDiskMode() == mmNone) {
        CloseArchiveFile();
    }
    return comment;
}

std::string TUnZipper::ArchiveComment() {
    TEndCentral& end = *endCentral_;
    if (end.HasArchiveComment()) {
        return end.ArchiveCommentText();
    }
    if (end.CommentLength == 0 || zipName_.empty()) {
        return {};
    }
    EnsureOpen();
    TStream& stream = *archiveStream_;
    const int64_t saved = stream.GetPosition();
    std::string comment(end.CommentLength, '\0');
    stream.Seek(end.CommentPosition, soBeginning);
    // An archive cut inside its comment gives what is there.
    comment.resize(static_cast<size_t>(
        std::max(0, stream.Read(comment.data(), static_cast<int32_t>(comment.size())))));
    stream.Seek(saved, soBeginning);
    // Storing the text would count as a change and set the length to what was read, so both are
    // put back: a declared 100 bytes of which only 60 were read keeps CommentLength 100.
    const bool changed = end.CommentChanged;
    const uint16_t declared = end.CommentLength;
    end.SetArchiveCommentText(comment);
    end.CommentLength = declared;
    end.CommentChanged = changed;
    if (GetMultiDiskMode() == mmNone) {
        CloseArchiveFile();
    }
    return comment;
}

void TUnZipper::SetArchiveComment(const std::string& text) {
    TEndCentral& end = *endCentral_;
    // Only text equal to a comment already loaded is ignored; the same text set before the comment
    // was read still marks it changed.
    if (end.HasArchiveComment() && end.ArchiveCommentText() == text) {
        return;
    }
    end.SetArchiveCommentText(text);
    end.CommentChanged = true;
}

// --- messages ---------------------------------------------------------------------------

int32_t TUnZipper::ShowZipMessage(int32_t messageID, const std::string& text,
                                  const std::string& caption, uint32_t flags) {
    if (OnHandleMessage) {
        int32_t result = 0;
        // result starts at 0, so a handler that does not set it answers 0.
        OnHandleMessage(this, messageID, text, caption, flags, result);
        return result;
    }
    return ShowMessageBox(text, caption, flags);
}

void TUnZipper::HonourCancelRequest() {
    if (CancelRequested) {
        // The flag is cleared before throwing, so one request cancels only once.
        CancelRequested = false;
        throw EUserCanceled(LoadZipMessage(kMsgUserAborted));
    }
}

void TUnZipper::PumpMessages() {
    if (DoProcessMessages) {
        DrainMessageQueue();
        // The cancel check follows the draining, so a cancel set while the queue is handled takes
        // effect at once.
        HonourCancelRequest();
    }
}

} // namespace bk
