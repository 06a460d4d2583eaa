// The temporary archive's life: reserved, written, proven whole, then kept or discarded.
#include "zip/temp_archive.h"

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "zip/zip_exceptions.h"
#include "ziplib/file_moves.h"
#include "ziplib/lfn_file_stream.h"

namespace bk {

void CommitFileToDisk(const std::string& path) {
    ScopedFileHandle handle(FileOpen(path, fmOpenReadWrite | fmShareDenyNone));
    if (!handle.IsValid() || !FileCommit(handle.Get())) {
        throw EOSError("Cannot write file \"" + path + "\" to the disk. " +
                       SysErrorMessage(LastOSError()));
    }
}

std::unique_ptr<TTempArchive> TTempArchive::InPlace(const std::string& target, bool commit) {
    return std::unique_ptr<TTempArchive>(new TTempArchive(target, TempFile(), commit));
}

std::unique_ptr<TTempArchive> TTempArchive::Temporary(const std::string& target,
                                                      const std::string& folder) {
    // The empty file made here is ours from now on: the destructor removes it on any failure.
    TempFile temporary = TempFile::In(folder);
    if (!temporary.Created()) {
        throw EFCreateError("Cannot create a temporary file in \"" + folder + "\". " +
                            SysErrorMessage(LastOSError()));
    }
    return std::unique_ptr<TTempArchive>(new TTempArchive(target, std::move(temporary), true));
}

TTempArchive::TTempArchive(std::string target, TempFile temporary, bool commit)
    : target_(std::move(target)), temporary_(std::move(temporary)),
      path_(temporary_.Created() ? temporary_.Path() : target_), commit_(commit) {}

TTempArchive::~TTempArchive() {
    Discard();
}

void TTempArchive::Open(const TCreateArchiveFile& create, int32_t bufferSize) {
    // A new archive's name is claimed only from here on: before, a file of that name is not ours.
    stream_ = create ? create(path_)
                     : std::make_unique<TLFNFileStream>(path_, bufferSize, false, fmCreate);
    created_ = true;
}

void TTempArchive::Keep(const TCheck& check, const std::function<void()>& releaseTarget) {
    try {
        // The buffer is written out here, where a failure can still abandon the archive.
        const int64_t written = stream_->GetPosition();
        stream_->Flush();
        // A write the file layer lost without saying so would leave a short archive.
        const int64_t size = stream_->Inner().GetSize();
        stream_.reset();
        if (size != written) {
            throw ENotEnoughRoom("Not enough room to write archive");
        }
        if (commit_) {
            CommitFileToDisk(path_);
        }
        if (check) {
            check(path_);
        }
        if (temporary_.Created()) {
            if (releaseTarget) {
                releaseTarget();
            }
            // Renamed on one volume; across volumes copied beside the target, the copy proven
            // as long as the file, then renamed over it.
            MoveOrCopyFile(path_, target_);
            // After a copy across volumes the finished file is still where it was written.
            temporary_.Discard();
        }
    } catch (...) {
        Discard();
        throw;
    }
    settled_ = true;
}

void TTempArchive::Discard() noexcept {
    if (settled_) {
        return;
    }
    settled_ = true;
    try {
        stream_.reset(); // a failing final write-out has nothing more to lose
    } catch (...) {
    }
    if (temporary_.Created()) {
        temporary_.Discard();
    } else if (created_) {
        RemoveFile(path_);
    }
}

} // namespace bk
