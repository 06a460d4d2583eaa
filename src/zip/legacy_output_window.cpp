// Decoded output of the older methods: a 32 KiB history that goes to the channel in blocks.
#include "zip/legacy_output_window.h"

#include <algorithm>
#include <cstring>

namespace bk {

TLegacyOutputWindow::TLegacyOutputWindow(TDecodeChannel& channel)
    : channel_(channel), limit_(channel.UncompressedSize()) {}

void TLegacyOutputWindow::CopyMatch(uint32_t distance, uint64_t length) {
    length = std::min(length, Remaining());
    while (length > 0) {
        uint32_t from = (position_ - distance) & kMask;
        // A run that neither wraps nor overlaps its own output moves in one piece; the rest
        // goes byte by byte, which is what repeats a short pattern.
        uint32_t run = static_cast<uint32_t>(
            std::min<uint64_t>({length, kDecodeBlockSize - position_, kDecodeBlockSize - from}));
        if (distance >= run) {
            std::memmove(&history_[position_], &history_[from], run);
        } else {
            for (uint32_t i = 0; i < run; ++i) {
                history_[position_ + i] = history_[from + i];
            }
        }
        position_ = (position_ + run) & kMask;
        produced_ += run;
        length -= run;
        if (position_ == 0) {
            EmitHistory(kDecodeBlockSize);
        }
    }
}

void TLegacyOutputWindow::Flush() {
    EmitHistory(position_);
}

void TLegacyOutputWindow::EmitHistory(uint32_t end) {
    uint32_t count = end - emittedUpTo_;
    if (count == 0) {
        return;
    }
    std::memcpy(channel_.OutputBuffer(), &history_[emittedUpTo_], count);
    channel_.OutputCount() = count;
    channel_.EmitBlock();
    emittedUpTo_ = end & kMask;
}

} // namespace bk
