// The state of one extraction run: buffers and counters shared by every entry it decodes.
#pragma once

#include "zip/decode_channel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bk {

class TExtractionPipeline;
class TStream;
class TUnZipper;

// One entry's data goes through here: compressed bytes come in through PullByte (or straight
// into the output buffer for stored entries), decoded blocks leave through EmitBlock, which
// checks the size, writes, runs the CRC-32 and reports progress.
class TExtractionState : public TDecodeChannel {
public:
    static constexpr uint32_t kBufferSize = kDecodeBlockSize + 1;

    explicit TExtractionState(TUnZipper& owner);
    ~TExtractionState() override;

    // Decodes the component's working header into output. The archive is positioned here;
    // localNameLength and localExtraLength come from the entry's local header.
    void DecodeEntry(TStream& output, uint16_t localNameLength, uint16_t localExtraLength);

    bool PullByte(uint8_t& byte) override;
    uint8_t* OutputBuffer() override { return output_.get(); }
    uint32_t& OutputCount() override { return outputCount_; }
    void EmitBlock() override;
    uint64_t UncompressedSize() const override { return uncompressedSize_; }
    uint16_t Flags() const override;
    void ReportOutOfMemory() override;

    // Set by the extraction as each entry begins.
    int64_t CompressedBytesLeft = 0;
    uint64_t& UncompressedSizeRef() { return uncompressedSize_; }
    uint64_t BytesWritten() const { return bytesWritten_; }

    // The run's byte counts for the total progress.
    int64_t OperationTotal = 0;
    int64_t OperationDone = 0;

    // Entries decoded ahead by workers, and each entry's place among them (-1: not ahead).
    TExtractionPipeline* Ahead = nullptr;
    std::vector<int32_t> AheadPosition;
    // What DecodeEntry reports while a worker decodes: the start of an entry, then for each
    // event 0 for the window's turn or n for a block of n bytes written.
    void BeginReplay();
    void Replay(uint32_t event);

private:
    // Reads the next block of compressed bytes into the input buffer; false when none came.
    bool RefillInput();
    void CopyStored();
    void Inflate();
    void UnknownMethod();
    // A block of n bytes reached the file: the counts and the progress events.
    void Progress(uint32_t n);

    TUnZipper& owner_;
    std::unique_ptr<uint8_t[]> input_;
    std::unique_ptr<uint8_t[]> output_;
    uint32_t inputCount_ = 0;
    uint32_t inputPosition_ = 0;
    uint32_t outputCount_ = 0;
    uint64_t uncompressedSize_ = 0;
    uint64_t bytesWritten_ = 0;
    TStream* outputStream_ = nullptr;
};

} // namespace bk
