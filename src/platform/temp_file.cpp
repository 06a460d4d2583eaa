// Temporary files: reserved under a unique name, written, then renamed into place or removed.
#include "platform/temp_file.h"

#include "platform/file_system.h"

#include <utility>

namespace bk {

TempFile TempFile::Beside(const std::string& target, const std::string& prefix) {
    return In(FolderBeside(target), prefix);
}

std::string TempFile::FolderBeside(const std::string& target) {
    // By backslashes, and slashes, which Windows takes as separators too (a folder given as
    // "C:/Tools/Backup"): cut anywhere else, the file would be made in the current folder,
    // maybe on another volume, and could not be renamed into place. Not by a colon: after the
    // drive it names a stream of a file on Windows and is part of the name on POSIX.
    const size_t cut = target.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".\\") : target.substr(0, cut + 1);
}

TempFile TempFile::In(const std::string& folder, const std::string& prefix) {
    return TempFile(MakeUniqueTempFile(folder, prefix));
}

TempFile::~TempFile() {
    Discard();
}

TempFile::TempFile(TempFile&& other) noexcept
    : path_(std::exchange(other.path_, std::string())), stream_(std::move(other.stream_)) {}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        Discard();
        path_ = std::exchange(other.path_, std::string());
        stream_ = std::move(other.stream_);
    }
    return *this;
}

TFileStream& TempFile::Open() {
    stream_.reset();
    stream_ = std::make_unique<TFileStream>(path_, fmCreate);
    return *stream_;
}

bool TempFile::Close(bool commit) {
    // A close that succeeds leaves the system's error code alone: a failed commit's stays.
    const bool committed = stream_ == nullptr || !commit || FileCommit(stream_->Handle());
    stream_.reset();
    return committed;
}

bool TempFile::Keep(const std::string& target, bool commit) {
    if (path_.empty() || !Close(commit) || !RenameReplacing(path_, target)) {
        return false;
    }
    path_.clear();
    return true;
}

void TempFile::Discard() noexcept {
    stream_.reset();
    if (!path_.empty()) {
        RemoveFile(path_);
        path_.clear();
    }
}

} // namespace bk
