// TS_BufferStream: one buffer in front of another stream, for the many small reads and writes
// of the ZIP records.
#pragma once

#include "platform/stream.h"

#include <functional>
#include <memory>

namespace bk {

// The buffer size every file of the archive engine is opened with.
constexpr int32_t kStreamBufferSize = 8192;

// Reads and writes go through one buffer; the inner stream (owned or borrowed) is only reached when
// the buffer runs empty or full, or a seek really moves. The logical position is always the
// inner stream's position plus the pending count (buffered bytes not yet consumed, negated, when
// reading; bytes not yet passed on when writing).
//
// Only the inner stream's size is asked of it (by LogicalSize and seeks from the end); its
// position is followed here, so the inner stream must not be moved behind this one's back.
//
// A writer must call Flush() before destroying the stream: the destructor still writes out what
// is pending, but it cannot report a failure.
class TS_BufferStream : public TStream {
public:
    enum class Mode : uint8_t { Idle = 0, Reading = 1, Writing = 2 };

    // Borrows inner, which must outlive this stream.
    TS_BufferStream(TStream& inner, int32_t bufferSize);
    // Owns inner: it is closed after the pending bytes are written out to it.
    TS_BufferStream(std::unique_ptr<TStream> inner, int32_t bufferSize);
    ~TS_BufferStream() override;
    TS_BufferStream(const TS_BufferStream&) = delete;
    TS_BufferStream& operator=(const TS_BufferStream&) = delete;

    // Fewer bytes than asked means the end of the inner stream. Raises EWriteError when bytes
    // still pending from writing cannot be written out first.
    int32_t Read(void* buffer, int32_t count) override;
    // Fewer bytes than asked means the inner stream refused bytes (a full disk); whatever the
    // count says was taken is either in the inner stream or still in the buffer.
    int32_t Write(const void* buffer, int32_t count) override;
    // Origin 0 from the beginning, 1 from the current position, 2 from the end (LogicalSize
    // minus the offset's absolute value). Raises Exception "Invalid seek origin (n)" for other
    // origins and "Seek error" when pending bytes cannot be written out or the inner stream
    // cannot move. A seek to the current position changes nothing.
    int64_t Seek(int64_t offset, int origin) override;

    // Fills the buffer from the inner stream; true when at least one byte came.
    virtual bool Refill();
    // Passes the pending bytes on; true when the inner stream took all of them.
    virtual bool WriteOut();

    // The larger of the inner stream's size and the logical position.
    int64_t LogicalSize();

    // Writes out the pending bytes; raises EWriteError "Stream write error" when the inner
    // stream does not take them all.
    void Flush();

    void SetCommitOnDestroy(bool commit) { commitOnDestroy_ = commit; }
    bool CommitOnDestroy() const { return commitOnDestroy_; }
    bool Written() const { return written_; }
    Mode CurrentMode() const { return mode_; }
    TStream& Inner() { return inner_; }

    // Called after each Refill and each WriteOut; nothing in the system installs them.
    std::function<void(TS_BufferStream&)> AfterRefill;
    std::function<void(TS_BufferStream&)> AfterWriteOut;

protected:
    virtual void DoAfterRefill();
    virtual void DoAfterWriteOut();
    // Forgets the buffer's contents: the next read or write starts at the inner position.
    void Unset();
    // For subclasses that move the inner stream themselves: forgets the buffer and takes the
    // inner stream's position afresh.
    void InnerMoved();

private:
    int32_t PendingCount() const;
    void StartWriting();

    std::unique_ptr<TStream> owned_; // declared first: destroyed after the write-out
    TStream& inner_;
    // The inner stream's position, kept here so that a seek that does not move costs no call.
    int64_t innerPosition_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
    int32_t position_ = -1; // index into buffer_, -1 when unset
    int32_t end_ = 0;
    int32_t bufferSize_;
    Mode mode_ = Mode::Idle;
    bool commitOnDestroy_ = false;
    bool written_ = false;
};

} // namespace bk
