// A stream over a growable block of memory: archives built and read in tests, small buffers.
#pragma once

#include "platform/stream.h"

#include <string>
#include <vector>

namespace bk {

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes);

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, int origin) override;
    void SetSize(int64_t newSize) override;

    const std::string& Bytes() const { return data_; }
    std::string& Bytes() { return data_; }

private:
    std::string data_;
    int64_t position_ = 0;
};

} // namespace bk
