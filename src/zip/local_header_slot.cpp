// Keeps the provisional and the final local header of an entry the same length.
#include "zip/local_header_slot.h"

#include "zip/zip_exceptions.h"

#include <string>

namespace bk {

namespace {

// An extra block readers skip: the tag Android's zipalign uses for alignment padding.
constexpr uint16_t kPaddingTag = 0xD935;
constexpr uint32_t kExtraBlockHead = 4;

uint32_t Zip64BlockSize(const TZipHeaderInfo& header) {
    const uint16_t payload = header.Zip64SizeNeeded(false);
    return payload > 0 ? payload + kExtraBlockHead : 0;
}

// The largest Zip64 block a local header can need: both sizes.
constexpr uint32_t kLargestZip64BlockSize = 16 + kExtraBlockHead;

void WriteWithPadding(TZipHeaderInfo& header, TStream& output, uint32_t padding) {
    header.LocalExtraLength = static_cast<uint16_t>(padding);
    header.WriteLocalHeader(output);
    if (padding > 0) {
        std::string block(padding, '\0');
        block[0] = static_cast<char>(kPaddingTag & 0xFF);
        block[1] = static_cast<char>(kPaddingTag >> 8);
        const uint32_t payload = padding - kExtraBlockHead;
        block[2] = static_cast<char>(payload & 0xFF);
        block[3] = static_cast<char>(payload >> 8);
        output.WriteBuffer(block.data(), static_cast<int32_t>(block.size()));
    }
}

} // namespace

TLocalHeaderSlot WriteProvisionalLocalHeader(TZipHeaderInfo& header, TStream& output) {
    TLocalHeaderSlot slot;
    slot.offset = output.GetPosition();
    header.SetLocalHeaderOffset(static_cast<uint64_t>(slot.offset));
    const uint32_t zip64 = Zip64BlockSize(header);
    uint32_t padding = 0;
    if (header.UncompressedSizeField() != kEscape32 &&
        header.UncompressedSize() >= kZip64RoomThreshold) {
        padding = kLargestZip64BlockSize - zip64;
    }
    WriteWithPadding(header, output, padding);
    slot.extraLength = zip64 + padding;
    return slot;
}

void WriteFinalLocalHeader(TZipHeaderInfo& header, TStream& output, const TLocalHeaderSlot& slot) {
    const uint32_t zip64 = Zip64BlockSize(header);
    if (zip64 > slot.extraLength ||
        (slot.extraLength - zip64 > 0 && slot.extraLength - zip64 < kExtraBlockHead)) {
        // Only a source that grew past 4 GiB while it was read gets here.
        throw EZipperException("The entry " + header.FullName() +
                               " grew past 4 GiB while it was stored");
    }
    WriteWithPadding(header, output, slot.extraLength - zip64);
}

} // namespace bk
