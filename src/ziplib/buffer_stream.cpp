// The buffered stream: refills, write-outs and seeks that only move when they must.
#include "ziplib/buffer_stream.h"

#include "platform/exceptions.h"
#include "platform/file_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bk {

TS_BufferStream::TS_BufferStream(TStream& inner, int32_t bufferSize)
    : inner_(inner), bufferSize_(std::max<int32_t>(bufferSize, 1)) {
    buffer_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(bufferSize_));
    innerPosition_ = inner_.GetPosition();
}

TS_BufferStream::TS_BufferStream(std::unique_ptr<TStream> inner, int32_t bufferSize)
    : owned_(std::move(inner)), inner_(*owned_), bufferSize_(std::max<int32_t>(bufferSize, 1)) {
    buffer_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(bufferSize_));
    innerPosition_ = inner_.GetPosition();
}

TS_BufferStream::~TS_BufferStream() {
    if (mode_ == Mode::Writing) {
        WriteOut();
    }
    if (commitOnDestroy_ && written_) {
        if (auto* file = dynamic_cast<THandleStream*>(&inner_)) {
            FileCommit(file->Handle());
        }
    }
}

int32_t TS_BufferStream::PendingCount() const {
    switch (mode_) {
    case Mode::Reading:
        return position_ - end_;
    case Mode::Writing:
        return position_;
    default:
        return 0;
    }
}

void TS_BufferStream::Unset() {
    position_ = -1;
    mode_ = Mode::Idle;
}

void TS_BufferStream::InnerMoved() {
    Unset();
    innerPosition_ = inner_.GetPosition();
}

void TS_BufferStream::StartWriting() {
    position_ = 0;
    end_ = bufferSize_;
    mode_ = Mode::Writing;
}

int32_t TS_BufferStream::Read(void* buffer, int32_t count) {
    if (mode_ == Mode::Writing && !WriteOut()) {
        throw EWriteError("Stream write error");
    }
    // Outside reading mode nothing in the buffer is readable: an idle buffer may still hold
    // bytes that were just written out.
    if (mode_ != Mode::Reading) {
        position_ = end_ = 0;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t total = 0;
    while (count > 0) {
        if (position_ == end_ && count >= bufferSize_) {
            // A request the buffer could not hold goes straight to the inner stream: passing
            // it through the buffer would only copy every byte once more, in buffer-sized calls.
            const int32_t n = std::max<int32_t>(inner_.Read(out, count), 0);
            innerPosition_ += n;
            position_ = end_ = 0;
            mode_ = Mode::Idle;
            total += n;
            if (n == 0) {
                break;
            }
            out += n;
            count -= n;
            continue;
        }
        if (position_ == end_ && !Refill()) {
            break;
        }
        const int32_t n = std::min(count, end_ - position_);
        std::memmove(out, buffer_.get() + position_, static_cast<size_t>(n));
        position_ += n;
        out += n;
        count -= n;
        total += n;
    }
    return total;
}

int32_t TS_BufferStream::Write(const void* buffer, int32_t count) {
    if (mode_ == Mode::Reading) {
        innerPosition_ += PendingCount();
        inner_.SetPosition(innerPosition_);
        mode_ = Mode::Idle;
    }
    if (mode_ != Mode::Writing) {
        StartWriting();
    }
    const auto* in = static_cast<const uint8_t*>(buffer);
    int32_t total = 0;
    while (count > 0) {
        if (position_ == 0 && count >= bufferSize_) {
            // Nothing pending and a block at least the buffer's size: written as it stands.
            // Only what the inner stream took is counted, as for a write-out.
            const int32_t taken = std::max<int32_t>(inner_.Write(in, count), 0);
            innerPosition_ += taken;
            total += taken;
            break;
        }
        const int32_t n = std::min(count, end_ - position_);
        std::memmove(buffer_.get() + position_, in, static_cast<size_t>(n));
        position_ += n;
        in += n;
        count -= n;
        total += n;
        if (position_ == end_) {
            if (!WriteOut()) {
                // The chunk did not reach the inner stream: it is not counted, so the caller
                // always sees a short count when bytes were lost.
                total -= n;
                break;
            }
            StartWriting();
        }
    }
    mode_ = position_ > 0 ? Mode::Writing : Mode::Idle;
    written_ = true;
    return total;
}

int64_t TS_BufferStream::Seek(int64_t offset, int origin) {
    const int64_t current = innerPosition_ + PendingCount();
    int64_t target = 0;
    switch (origin) {
    case soBeginning:
        target = offset;
        break;
    case soCurrent:
        target = current + offset;
        break;
    case soEnd:
        target = LogicalSize() - std::llabs(offset);
        break;
    default:
        throw Exception("Invalid seek origin (" + std::to_string(origin) + ")");
    }
    if (target != current) {
        if (mode_ == Mode::Writing && !WriteOut()) {
            throw Exception("Seek error");
        }
        Unset();
        innerPosition_ = inner_.Seek(target, soBeginning);
        if (innerPosition_ != target) {
            innerPosition_ = inner_.GetPosition();
            throw Exception("Seek error");
        }
    }
    return target;
}

bool TS_BufferStream::Refill() {
    const int32_t n = std::max<int32_t>(inner_.Read(buffer_.get(), bufferSize_), 0);
    innerPosition_ += n;
    position_ = 0;
    end_ = n;
    mode_ = n > 0 ? Mode::Reading : Mode::Idle;
    DoAfterRefill();
    return n > 0;
}

bool TS_BufferStream::WriteOut() {
    const int32_t pending = mode_ == Mode::Writing ? position_ : 0;
    const int32_t taken =
        pending > 0 ? std::max<int32_t>(inner_.Write(buffer_.get(), pending), 0) : 0;
    innerPosition_ += taken;
    position_ = 0;
    mode_ = Mode::Idle;
    DoAfterWriteOut();
    return taken == pending;
}

int64_t TS_BufferStream::LogicalSize() {
    return std::max(inner_.GetSize(), innerPosition_ + PendingCount());
}

void TS_BufferStream::Flush() {
    if (mode_ == Mode::Writing && !WriteOut()) {
        throw EWriteError("Stream write error");
    }
}

void TS_BufferStream::DoAfterRefill() {
    if (AfterRefill) {
        AfterRefill(*this);
    }
}

void TS_BufferStream::DoAfterWriteOut() {
    if (AfterWriteOut) {
        AfterWriteOut(*this);
    }
}

} // namespace bk
