// TLFNFileStream: a named file opened through the platform's file stream, behind a buffer.
#pragma once

#include "platform/file_handle.h"
#include "platform/file_stream.h"
#include "ziplib/buffer_stream.h"

#include <memory>
#include <string>

namespace bk {

// Opens fileName with an open-mode word (fmCreate 0xFFFF, 0x0020 read/deny write, 0x0040
// read/deny none, ...); raises EFCreateError / EFOpenError with the system's reason, leaving
// nothing open. With commit set, a stream opened for writing (mode AND 3 non-zero, fmCreate
// included) asks the system to commit the file to disk on destruction when anything was
// written. Destruction writes out the buffer, commits, then closes the file; call Flush() first
// to learn whether the last bytes reached the file.
class TLFNFileStream : public TS_BufferStream {
public:
    TLFNFileStream(const std::string& fileName, int32_t bufferSize, bool commit, uint16_t mode);
    ~TLFNFileStream() override = default;

    // The operating-system handle of the open file.
    FileHandle Handle() const { return file_.Handle(); }
    const std::string& FileName() const { return file_.FileName(); }

    // Sets the file's size directly (pending bytes are written out first); the position ends
    // at the new size. Raises EStreamError on failure.
    void SetSize(int64_t newSize) override;

private:
    TLFNFileStream(std::unique_ptr<TFileStream> file, int32_t bufferSize, bool commit,
                   uint16_t mode);

    TFileStream& file_; // owned by the buffer
};

} // namespace bk
