// Streams over an operating-system file handle: THandleStream (borrowed) and TFileStream (owned).
#pragma once

#include "platform/file_handle.h"
#include "platform/stream.h"

#include <string>

namespace bk {

// A stream straight over a file handle, without a buffer. The handle is not closed here.
class THandleStream : public TStream {
public:
    explicit THandleStream(FileHandle handle) : handle_(handle) {}

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, int origin) override;
    // Sets the file's size; the position ends at the new size. Raises EStreamError on failure.
    void SetSize(int64_t newSize) override;

    FileHandle Handle() const { return handle_; }

protected:
    FileHandle handle_;
};

// Opens or creates a file and owns its handle. mode is an open-mode word of file_handle.h;
// fmCreate creates or truncates. Raises EFCreateError "Cannot create file "<name>". <reason>"
// for fmCreate and EFOpenError "Cannot open file "<name>". <reason>" otherwise.
class TFileStream : public THandleStream {
public:
    TFileStream(const std::string& fileName, uint16_t mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
};

} // namespace bk
