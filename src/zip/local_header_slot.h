// A file entry's local header, written before its data and again in place once sizes are known.
#pragma once

#include "platform/stream.h"
#include "zip/zip_header_info.h"

#include <cstdint>

namespace bk {

// The room the provisional header took, which the final one must fill exactly.
struct TLocalHeaderSlot {
    int64_t offset = 0;
    uint32_t extraLength = 0; // Zip64 block and padding together
};

// Files this close to 4 GiB may need Zip64 sizes once written (deflate can grow data, a file
// can grow while read): their provisional header keeps room for a Zip64 block.
constexpr uint64_t kZip64RoomThreshold = 0xF0000000u;

// Writes the header at the output's position with the header's present sizes, keeping room
// for the final Zip64 block where one may be needed, and returns the room taken.
TLocalHeaderSlot WriteProvisionalLocalHeader(TZipHeaderInfo& header, TStream& output);

// Writes the header again over the provisional one (the output stands at slot.offset) with
// its final CRC-32 and sizes; unused room becomes a padding block that readers pass over.
// Raises when the final header cannot fit the slot, so no data after it is overwritten.
void WriteFinalLocalHeader(TZipHeaderInfo& header, TStream& output, const TLocalHeaderSlot& slot);

} // namespace bk
