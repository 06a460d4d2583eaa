// The file one Zip run writes, from its creation to being kept in the archive's place or discarded.
#pragma once

#include "platform/temp_file.h"
#include "ziplib/buffer_stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bk {

// Creates (or truncates) a file the writer writes: the archive or the temporary archive.
// Tests give the writer one that injects faults.
using TCreateArchiveFile = std::function<std::unique_ptr<TS_BufferStream>(const std::string& path)>;

// The archive being written. Create -> write through Stream() -> Keep() or Discard(); the old
// archive is never touched before the new one is proven whole, and a run that ends any other way
// leaves neither a partial archive nor a temporary file behind.
//
// A new archive is written under its own name (InPlace); an update goes to a fresh temporary
// file "BKZxxxx.TMP" in a folder of its own (Temporary), which Keep puts in the old one's place.
class TTempArchive {
public:
    // Writes target itself; Keep leaves it there, Discard removes it. commit asks the system to
    // put the bytes on the disk before Keep returns.
    static std::unique_ptr<TTempArchive> InPlace(const std::string& target, bool commit);
    // Reserves a temporary file in folder now (EFCreateError when none can be made); Keep
    // commits it and moves or copies it over target.
    static std::unique_ptr<TTempArchive> Temporary(const std::string& target,
                                                   const std::string& folder);

    ~TTempArchive(); // discards what was not kept
    TTempArchive(const TTempArchive&) = delete;
    TTempArchive& operator=(const TTempArchive&) = delete;

    // Creates the file the bytes go to (through create when set, else a file stream behind a
    // buffer of bufferSize bytes); raises the stream's EFCreateError when it cannot.
    void Open(const TCreateArchiveFile& create, int32_t bufferSize);
    TS_BufferStream& Stream() { return *stream_; }
    const std::string& Path() const { return path_; }

    // Looks at the closed, committed file (by its path) and raises to refuse it.
    using TCheck = std::function<void(const std::string& path)>;

    // Writes out the buffer, closes and commits the file and proves that all of it reached the
    // disk; lets check refuse it; then, for a temporary file, calls releaseTarget (the caller
    // lets go of the old archive there) and puts the file in target's place. Raises
    // ENotEnoughRoom when the file is shorter than what was written, and the errors of the
    // check, the commit and the move; the file is then discarded and target is as it was.
    void Keep(const TCheck& check = {}, const std::function<void()>& releaseTarget = {});
    // Closes and removes the file; never raises. Nothing happens after Keep succeeded.
    void Discard() noexcept;

private:
    TTempArchive(std::string target, TempFile temporary, bool commit);

    std::string target_;
    TempFile temporary_; // an update's file; none for a new archive, written in place
    std::string path_;
    bool commit_;
    bool created_ = false; // a new archive's file at path_ is ours to remove
    bool settled_ = false; // kept or discarded
    std::unique_ptr<TS_BufferStream> stream_;
};

// Asks the system to put a closed file's bytes on the disk before it takes another's place;
// a failure raises EOSError. Without it a crash just after the rename could leave the
// archive's name on a file whose data never reached the disk.
void CommitFileToDisk(const std::string& path);

} // namespace bk
