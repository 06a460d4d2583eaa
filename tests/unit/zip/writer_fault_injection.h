// Files for the writer whose disk fills up at the N-th write that reaches the operating system.
#pragma once

#include "platform/file_handle.h"
#include "platform/file_stream.h"
#include "zip/temp_archive.h"
#include "ziplib/buffer_stream.h"

#include <memory>
#include <string>

namespace bk::test {

// Counts every write that reaches a file it created; the write numbered failAt (from 1) and
// every later one move no bytes. failAt 0 never fails. The files are buffered as the writer's
// own are, so refusals surface where they would on a full disk: in a buffer's write-out.
class TWriteFaults {
public:
    explicit TWriteFaults(int failAt = 0) : failAt_(failAt) {}

    TCreateArchiveFile Factory() {
        return [this](const std::string& path) {
            return std::make_unique<TS_BufferStream>(std::make_unique<TFaultyFile>(path, *this),
                                                     kStreamBufferSize);
        };
    }
    int WritesSeen() const { return writes_; }
    bool Fired() const { return failAt_ > 0 && writes_ >= failAt_; }

private:
    class TFaultyFile : public TFileStream {
    public:
        TFaultyFile(const std::string& path, TWriteFaults& faults)
            : TFileStream(path, fmCreate), faults_(faults) {}
        int32_t Write(const void* buffer, int32_t count) override {
            ++faults_.writes_;
            if (faults_.failAt_ > 0 && faults_.writes_ >= faults_.failAt_) {
                return 0;
            }
            return TFileStream::Write(buffer, count);
        }

    private:
        TWriteFaults& faults_;
    };

    int failAt_;
    int writes_ = 0;
};

} // namespace bk::test
