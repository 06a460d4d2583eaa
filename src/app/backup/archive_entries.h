// Reading an archive's directory without extracting: names, sizes, times and CRCs of its entries,
// and how the files of a folder compare with them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bk {

struct ArchiveEntry {
    std::string name; // as extraction names the file below its folder, backslashes, ANSI
    uint64_t size = 0;
    uint32_t dosTime = 0;
    uint32_t crc = 0;
    bool operator==(const ArchiveEntry&) const = default;
};

// The entries of the archive in archive order (folder entries left out). The engine's errors
// (EZipperException and the stream errors) propagate; no message box is shown.
std::vector<ArchiveEntry> ReadArchiveEntries(const std::string& archive);

// The CRC-32 of a whole file; the stream errors propagate.
uint32_t FileCrc32(const std::string& path);

// How a file on disk compares with an archive entry: the one comparison /diff shows and a
// restore acts on. The CRC is read only when size and time agree.
struct FileOnDisk {
    bool exists = false;
    uint64_t size = 0;
    uint32_t dosTime = 0;
    bool sizeDiffers = false;
    bool timeDiffers = false;
    bool contentDiffers = false;
    // Whether extracting the entry would leave the file as it is.
    bool Same() const { return exists && !sizeDiffers && !timeDiffers && !contentDiffers; }
};
// path: the file the entry would be extracted to. The stream errors of reading it propagate.
FileOnDisk CompareWithEntry(const std::string& path, const ArchiveEntry& entry);

// The size, time and CRC of a file as the undo record keeps them; none when there is no file.
std::optional<ArchiveEntry> StampOfFile(const std::string& path);

// A file a restore writes into a folder: the entry it extracts (name, size, time and CRC: the
// file once written) and the file it replaces there, none when it adds one.
struct FileChange {
    ArchiveEntry written;
    std::optional<ArchiveEntry> replaced;
    bool operator==(const FileChange&) const = default;
};

// The entries of the archive, of plain names with one of extensions (those a restore writes),
// whose file in folder (with its trailing backslash) is missing or differs, in archive order.
// The errors of reading the archive or a file propagate.
std::vector<FileChange> ChangesOfFolder(const std::string& archive, const std::string& folder,
                                        const std::vector<std::string>& extensions);

} // namespace bk
