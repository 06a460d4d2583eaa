// File streams: the thin TStream face of the raw file handle calls.
#include "platform/file_stream.h"

#include "platform/exceptions.h"

namespace bk {

int32_t THandleStream::Read(void* buffer, int32_t count) {
    const int32_t n = FileRead(handle_, buffer, count);
    // FileRead's -1 for a failure is passed on as 0 bytes moved, the same count the stream gives
    // at the end of the file.
    return n < 0 ? 0 : n;
}

int32_t THandleStream::Write(const void* buffer, int32_t count) {
    const int32_t n = FileWrite(handle_, buffer, count);
    // A failed write is reported as 0 bytes written. A write the fault seam cuts short returns the
    // shorter count.
    return n < 0 ? 0 : n;
}

int64_t THandleStream::Seek(int64_t offset, int origin) {
    return FileSeek(handle_, offset, origin);
}

void THandleStream::SetSize(int64_t newSize) {
    if (!FileSetSize(handle_, newSize)) {
        // The reason is read from LastOSError straight after the failing call, before anything
        // else can change it.
        throw EStreamError("Cannot set the size of the file. " + SysErrorMessage(LastOSError()));
    }
}

namespace {

FileHandle OpenOrThrow(const std::string& fileName, uint16_t mode) {
    // fmCreate (0xFFFF) has to be caught here: FileOpen takes only open-mode words, and 0xFFFF's
    // access bits (3) are a value DecodeOpenMode refuses.
    if (mode == fmCreate) {
        const FileHandle handle = FileCreate(fileName);
        if (handle == kInvalidFileHandle) {
            throw EFCreateError("Cannot create file \"" + fileName + "\". " +
                                SysErrorMessage(LastOSError()));
        }
        return handle;
    }
    const FileHandle handle = FileOpen(fileName, mode);
    if (handle == kInvalidFileHandle) {
        throw EFOpenError("Cannot open file \"" + fileName + "\". " +
                          SysErrorMessage(LastOSError()));
    }
    return handle;
}

} // namespace

// The handle is opened before the base class is built, so a throw leaves no stream object and no
// handle to close.
TFileStream::TFileStream(const std::string& fileName, uint16_t mode)
    : THandleStream(OpenOrThrow(fileName, mode)), fileName_(fileName) {}

TFileStream::~TFileStream() {
    // The owned handle is closed here, since THandleStream never closes the handle it is given.
    FileClose(handle_);
}

} // namespace bk
