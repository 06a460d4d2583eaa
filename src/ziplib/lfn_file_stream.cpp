// The file-backed buffered stream.
#include "ziplib/lfn_file_stream.h"

namespace bk {

TLFNFileStream::TLFNFileStream(const std::string& fileName, int32_t bufferSize, bool commit,
                               uint16_t mode)
    : TLFNFileStream(std::make_unique<TFileStream>(fileName, mode), bufferSize, commit, mode) {}

TLFNFileStream::TLFNFileStream(std::unique_ptr<TFileStream> file, int32_t bufferSize, bool commit,
                               uint16_t mode)
    : TS_BufferStream(std::move(file), bufferSize), file_(static_cast<TFileStream&>(Inner())) {
    // fmCreate's 0xFFFF has both low bits set, so it counts as writing.
    SetCommitOnDestroy(commit && (mode & 3) != 0);
}

void TLFNFileStream::SetSize(int64_t newSize) {
    // Flushing first lands buffered bytes before the size changes. Afterwards the buffer is told
    // the inner stream moved.
    Flush();
    file_.SetSize(newSize);
    InnerMoved();
}

} // namespace bk
