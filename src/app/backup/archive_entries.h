// Reading an archive's directory without extracting: names, sizes, times and CRCs of its entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bk {

struct ArchiveEntry {
    std::string name; // as extraction names the file below its folder, backslashes, ANSI
    uint64_t size = 0;
    uint32_t dosTime = 0;
    uint32_t crc = 0;
};

// The entries of the archive in archive order (folder entries left out). The engine's errors
// (EZipperException and the stream errors) propagate; no message box is shown.
std::vector<ArchiveEntry> ReadArchiveEntries(const std::string& archive);

// The CRC-32 of a whole file; the stream errors propagate.
uint32_t FileCrc32(const std::string& path);

} // namespace bk
