// A file written under a temporary name, then put in its target's place whole or removed.
#pragma once

#include "platform/file_stream.h"

#include <memory>
#include <string>

namespace bk {

// A new file with a unique name "<prefix>xxxx.TMP" (the form of GetTempFileName), written, then
// either kept - renamed over its target in one replace, so that the target is the old file or
// the new one, never missing or half-written - or discarded (removed). What is neither kept nor
// discarded is discarded when the object goes; a moved-from object holds nothing.
//
// Windows renames no file that is still open without delete sharing: the stream is closed
// before the rename. Windows also replaces no read-only file, and neither does Keep on POSIX
// (see RenameReplacing).
class TempFile {
public:
    TempFile() = default;
    // Creates the empty file in the folder target lies in (up to its last backslash; the
    // current folder when it has none), so that keeping it over target is a rename on one
    // volume. Not Created() when no file can be made there; LastOSError() then says why.
    static TempFile Beside(const std::string& target, const std::string& prefix = "BKZ");
    // The folder Beside makes the file in, with its trailing backslash.
    static std::string FolderBeside(const std::string& target);
    // Creates the empty file in folder (with or without a trailing backslash).
    static TempFile In(const std::string& folder, const std::string& prefix = "BKZ");

    ~TempFile();
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool Created() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }

    // Opens the file afresh for writing (emptied, shared with nobody); the stream stays open
    // until Close, Keep or Discard. A caller that puts a buffer in front writes it out before
    // any of them. Raises EFCreateError when the file cannot be opened.
    TFileStream& Open();

    // Closes the stream; with commit, first asks the system to put the file's bytes on the
    // disk. False when the commit fails (LastOSError() says why); the stream is closed anyway.
    bool Close(bool commit = false);

    // Closes the stream (committing first, when asked) and renames the file over target in one
    // step. False, with LastOSError() saying why, when the commit or the rename fails (target
    // read-only or a folder, held open by a program that shares no delete, on another volume):
    // the file is then still there, for Discard or the destructor.
    bool Keep(const std::string& target, bool commit = false);

    // Closes the stream and removes the file; never raises. Nothing happens after a Keep that
    // succeeded.
    void Discard() noexcept;

private:
    explicit TempFile(std::string path) : path_(std::move(path)) {}

    std::string path_; // empty: nothing to keep or discard
    std::unique_ptr<TFileStream> stream_;
};

} // namespace bk
