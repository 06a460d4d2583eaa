// Memory stream: reads past the end give nothing, writes past it grow the block.
#include "platform/memory_stream.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <cstring>

namespace bk {

TMemoryStream::TMemoryStream(std::string bytes) : data_(std::move(bytes)) {}

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
    const auto size = static_cast<int64_t>(data_.size());
    // A Seek may leave the position past the end; a read from there gives 0 bytes.
    if (count <= 0 || position_ >= size) {
        return 0;
    }
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, size - position_));
    std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
    if (count <= 0) {
        return 0;
    }
    // With a size of 4, a position of 10 and a count of 2, end is 12. The resize fills bytes 4 to
    // 9 with zeros before the copy.
    const auto end = static_cast<size_t>(position_) + static_cast<size_t>(count);
    if (end > data_.size()) {
        data_.resize(end);
    }
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
    position_ += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, int origin) {
    switch (origin) {
    case soBeginning:
        position_ = offset;
        break;
    case soCurrent:
        position_ += offset;
        break;
    case soEnd:
        position_ = static_cast<int64_t>(data_.size()) + offset;
        break;
    default:
        // Any origin other than the three named ones leaves the position unchanged and raises.
        throw EStreamError("Invalid seek origin (" + std::to_string(origin) + ")");
    }
    // Only a negative result is clamped, so soCurrent -5 at position 3 gives 0. A position past
    // the end is kept.
    position_ = std::max<int64_t>(position_, 0);
    return position_;
}

void TMemoryStream::SetSize(int64_t newSize) {
    // A negative size empties the block. The position is pulled back to the new end, so position
    // 10 with SetSize(4) becomes 4.
    data_.resize(static_cast<size_t>(std::max<int64_t>(newSize, 0)));
    position_ = std::min<int64_t>(position_, static_cast<int64_t>(data_.size()));
}

} // namespace bk
