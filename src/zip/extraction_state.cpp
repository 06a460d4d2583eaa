// Decoding one entry: positioning, the stored copy, raw inflate, and the one output step.
#include "zip/extraction_state.h"

#include "zip/legacy_decoders.h"
#include "zip/raw_inflate.h"

#include "zip/unzipper.h"
#include "zip/zip_exceptions.h"
#include "zip/zip_messages.h"
#include "ziplib/text_helpers.h"

#include <zlib.h>

#include <algorithm>

namespace bk {
namespace {

// Bytes after the name and extra field that an encrypted entry keeps before its data; DecodeEntry
// skips them.
constexpr int64_t kEncryptionHeaderSize = 12;

} // namespace

TExtractionState::TExtractionState(TUnZipper& owner)
    : owner_(owner), input_(new uint8_t[kBufferSize]), output_(new uint8_t[kBufferSize]) {}

TExtractionState::~TExtractionState() = default;

uint16_t TExtractionState::Flags() const {
    return owner_.WorkingHeader().Flags;
}

void TExtractionState::ReportOutOfMemory() {
    owner_.ShowZipMessage(kMsgOutOfMemory, LoadZipMessage(kMsgOutOfMemory),
                          LoadZipMessage(kMsgError), kMbOk);
}

// Resets the per-entry counters and seeks to the entry's data: the local header's offset, its
// fixed part, the local name and extra lengths, and the encryption header when there is one. The
// method then picks the decoder, and every one of them writes through EmitBlock.
void TExtractionState::DecodeEntry(TStream& output, uint16_t localNameLength,
                                   uint16_t localExtraLength) {
    TZipHeaderInfo& header = owner_.WorkingHeader();
    outputStream_ = &output;
    bytesWritten_ = 0;
    inputCount_ = 0;
    inputPosition_ = 0;
    outputCount_ = 0;
    // Running form of the CRC-32, which CRC32UpdateBuffer carries on from this starting value.
    owner_.CrcRegister = 0xFFFFFFFF;

    int64_t dataStart = static_cast<int64_t>(header.LocalHeaderOffset()) + kLocalHeaderFixedSize +
                        localNameLength + localExtraLength;
    if (header.IsEncrypted()) {
        dataStart += kEncryptionHeaderSize;
    }
    owner_.ArchiveStream()->Seek(dataStart, soBeginning);

    switch (header.CompressionMethod) {
    case 0:
        CopyStored();
        break;
    case 8:
        Inflate();
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        // Shrink, Reduce and Implode read and write only through this channel.
        DecodeLegacyMethod(*this, header.CompressionMethod);
        break;
    // Any other method is reported, and nothing is written for it.
    default:
        UnknownMethod();
        break;
    }
}

void TExtractionState::UnknownMethod() {
    owner_.ShowZipMessage(kMsgUnknownMethod, LoadZipMessage(kMsgUnknownMethod),
                          LoadZipMessage(kMsgZipError), kMbOk);
}

void TExtractionState::CopyStored() {
    TZipHeaderInfo& header = owner_.WorkingHeader();
    TStream& archive = *owner_.ArchiveStream();
    uint64_t left = header.CompressedSize();
    while (left > 0) {
        // One window turn per block, taken before the read, as the worker's PumpFor posts them.
        owner_.PumpMessages();
        const auto n = static_cast<int32_t>(std::min<uint64_t>(kDecodeBlockSize, left));
        left -= static_cast<uint64_t>(n);
        // The header's compressed size shrinks as the copy goes, so it ends at zero.
        header.SetCompressedSize(left);
        if (archive.Read(output_.get(), n) != n) {
            throw EFatalUnzipError(LoadZipMessage(kMsgPrematureEnd));
        }
        outputCount_ = static_cast<uint32_t>(n);
        EmitBlock();
    }
}

// Pumps on every call, including the last one that finds nothing left and returns false. The
// header's remaining size drops before the read, and a short read raises the premature-end error.
bool TExtractionState::RefillInput() {
    TZipHeaderInfo& header = owner_.WorkingHeader();
    owner_.PumpMessages();
    const uint64_t left = header.CompressedSize();
    const auto n = static_cast<int32_t>(std::min<uint64_t>(kDecodeBlockSize, left));
    header.SetCompressedSize(left - static_cast<uint64_t>(n));
    inputPosition_ = 0;
    inputCount_ = 0;
    if (n == 0) {
        return false;
    }
    const int32_t got = owner_.ArchiveStream()->Read(input_.get(), n);
    if (got != n) {
        throw EFatalUnzipError(LoadZipMessage(kMsgPrematureEnd));
    }
    inputCount_ = static_cast<uint32_t>(got);
    return true;
}

// Every call lowers CompressedBytesLeft, even once it is used up, so reads past the end leave it
// below zero.
bool TExtractionState::PullByte(uint8_t& byte) {
    if (CompressedBytesLeft <= 0) {
        --CompressedBytesLeft;
        return false;
    }
    --CompressedBytesLeft;
    if (inputCount_ == 0 && !RefillInput()) {
        return false;
    }
    byte = input_[inputPosition_++];
    --inputCount_;
    return true;
}

void TExtractionState::Inflate() {
    InflateRaw(
        input_.get(), output_.get(), kDecodeBlockSize,
        [this] { return RefillInput() ? inputCount_ : 0u; },
        [this](uint32_t count) {
            outputCount_ = count;
            EmitBlock();
        });
}

// Called before replaying a worker's events, so that Progress counts the entry from zero.
void TExtractionState::BeginReplay() {
    bytesWritten_ = 0;
    outputCount_ = 0;
}

// Event 0 is a window turn, and any other value is the size of a written block, matching what
// TWorkerDecoder posts.
void TExtractionState::Replay(uint32_t event) {
    if (event == 0) {
        owner_.PumpMessages();
        return;
    }
    Progress(event);
}

// The size check comes before the write, so a block that runs over is neither written nor added to
// the CRC. For example, with a size of 100, 90 bytes written and a block of 20, 110 > 100 raises
// the error.
void TExtractionState::EmitBlock() {
    const uint32_t n = outputCount_;
    if (n == 0) {
        return;
    }
    if (static_cast<int64_t>(bytesWritten_ + n) > static_cast<int64_t>(uncompressedSize_)) {
        throw EBiggerThanUncompressed(LoadZipMessage(kMsgBiggerThanUncompressed));
    }
    if (outputStream_->Write(output_.get(), static_cast<int32_t>(n)) != static_cast<int32_t>(n)) {
        throw ECantWriteUCF(LoadZipMessage(kMsgCantWrite));
    }
    owner_.CRC32UpdateBuffer(output_.get(), n);
    Progress(n);
    outputCount_ = 0;
}

// The file's percent is bytesWritten_ against uncompressedSize_. OperationDone grows only while
// the total-percent handler is set.
void TExtractionState::Progress(uint32_t n) {
    bytesWritten_ += n;
    if (owner_.OnFilePercentDone) {
        owner_.OnFilePercentDone(&owner_, PercentOf(static_cast<int64_t>(bytesWritten_),
                                                    static_cast<int64_t>(uncompressedSize_)));
    }
    if (owner_.OnTotalPercentDone) {
        OperationDone += n;
        owner_.OnTotalPercentDone(&owner_, PercentOf(OperationDone, OperationTotal));
    }
}

} // namespace bk
