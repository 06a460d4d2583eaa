// Size, position and all-or-nothing transfers shared by every stream.
#include "platform/stream.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <vector>

namespace bk {

// The position is read first and sought again afterwards, so asking for the size leaves a reader
// where it was; the offset of the end is the size.
int64_t TStream::GetSize() {
    const int64_t position = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::SetSize(int64_t) {
    throw EStreamError("Stream does not support SetSize");
}

void TStream::ReadBuffer(void* buffer, int32_t count) {
    if (count != 0 && Read(buffer, count) != count) {
        throw EReadError("Stream read error");
    }
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
    if (count != 0 && Write(buffer, count) != count) {
        throw EWriteError("Stream write error");
    }
}

// A count of 0 rewinds source and copies all of it. Bytes pass through one buffer of at most 64
// KiB, so 100000 bytes go as 65536, then 34464. A short read or write raises partway, after the
// earlier pieces are written.
int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.GetSize();
    }
    const int64_t total = count;
    constexpr int32_t kChunk = 64 * 1024;
    std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(count, kChunk)));
    while (count > 0) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(count, kChunk));
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        count -= n;
    }
    return total;
}

} // namespace bk
