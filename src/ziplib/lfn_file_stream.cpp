// The file-backed buffered stream.
#include "ziplib/lfn_file_stream.h"

namespace bk {

TLFNFileStream::TLFNFileStream(const std::string& fileName, int32_t bufferSize, bool commit,
                               uint16_t mode)
    : detail::OwnedFileStream(fileName, mode), TS_BufferStream(*file, bufferSize) {
    SetCommitOnDestroy(commit && (mode & 3) != 0);
}

void TLFNFileStream::SetSize(int64_t newSize) {
    Flush();
    file->SetSize(newSize);
    InnerMoved();
}

} // namespace bk
