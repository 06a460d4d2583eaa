// A file factory for the writer whose files refuse the N-th write: a disk that fills up.
#pragma once

#include "platform/file_handle.h"
#include "platform/file_stream.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "zip/archive_replacement.h"

#include <memory>
#include <string>

namespace bk::test {

// Counts every write made through the files it created; the write numbered failAt (from 1)
// and every later one move no bytes. failAt 0 never fails.
class TWriteFaults {
public:
    explicit TWriteFaults(int failAt = 0) : failAt_(failAt) {}

    TCreateArchiveFile Factory() {
        return [this](const std::string& path) -> std::unique_ptr<TStream> {
            return std::make_unique<TFaultyFile>(path, *this);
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
