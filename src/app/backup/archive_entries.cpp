// The directory of an archive through the reader, the CRC of a file on disk, and the comparison
// of the two.
#include "app/backup/archive_entries.h"

#include "jobs/entry_names.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/path.h"
#include "zip/unzipper.h"

#include <algorithm>
#include <vector>

namespace bk {

// Lists the same way as the reader above: engine prompts are answered with 1, slashes are turned
// to backslashes, and names ending in a backslash are dropped as folder entries.
std::vector<ArchiveEntry> ReadArchiveEntries(const std::string& archive) {
    TUnZipper reader;
    reader.DoProcessMessages = false;
    reader.IncompleteZipMode = izAssumeNotAZip;
    reader.OnHandleMessage = [](TObject*, int32_t, const std::string&, const std::string&, uint32_t,
                                int32_t& result) { result = 1; };
    reader.SetZipName(archive);
    reader.OpenArchive();
    std::vector<ArchiveEntry> entries;
    for (int32_t i = 0; i < reader.Count(); ++i) {
        const TZipHeaderInfo& entry = reader.Entry(i);
        std::string name = entry.FullName();
        std::replace(name.begin(), name.end(), '/', '\\');
        if (name.empty() || name.back() == '\\') {
            continue;
        }
        entries.push_back({name, entry.UncompressedSize(), entry.FileDateTime, entry.CRC32});
    }
    return entries;
}

// The register starts at all ones and is inverted at the end, so an empty file gives 0.
uint32_t FileCrc32(const std::string& path) {
    TFileStream in(path, fmOpenRead | fmShareDenyWrite);
    std::vector<char> buffer(256 * 1024);
    uint32_t crc = 0xFFFFFFFF;
    for (;;) {
        const int32_t got = in.Read(buffer.data(), static_cast<int32_t>(buffer.size()));
        if (got <= 0) {
            break;
        }
        crc = CRC32UpdateBlock(buffer.data(), static_cast<size_t>(got), crc);
    }
    return ~crc;
}

// A missing file, or one the listing cannot find as a plain file, yields the default with exists
// false, so Same() reports a difference. Size and DOS time come from the listing, and the CRC is
// read only when both match. For example, 100 bytes on disk against 120 in the entry marks
// sizeDiffers and leaves contentDiffers false without reading the file.
FileOnDisk CompareWithEntry(const std::string& path, const ArchiveEntry& entry) {
    FileOnDisk disk;
    FolderListing listing;
    if (!FileExists(path) || listing.First(path, faAnyFile & ~faVolumeID & ~faDirectory) != 0) {
        return disk;
    }
    const TSearchRec found = listing.Entry();
    // The search is closed before the file is opened for its CRC.
    listing.Close();
    disk.exists = true;
    disk.size = static_cast<uint64_t>(found.Size);
    disk.dosTime = found.Time;
    disk.sizeDiffers = disk.size != entry.size;
    disk.timeDiffers = found.Time != entry.dosTime;
    disk.contentDiffers = !disk.sizeDiffers && !disk.timeDiffers && FileCrc32(path) != entry.crc;
    return disk;
}

std::optional<ArchiveEntry> StampOfFile(const std::string& path) {
    FolderListing listing;
    if (!FileExists(path) || listing.First(path, faAnyFile & ~faVolumeID & ~faDirectory) != 0) {
        return std::nullopt;
    }
    const TSearchRec found = listing.Entry();
    listing.Close();
    // The name is the last part of path, not the entry's name below its folder.
    return ArchiveEntry{NamePartOf(path), static_cast<uint64_t>(found.Size), found.Time,
                        FileCrc32(path)};
}

std::vector<FileChange> ChangesOfFolder(const std::string& archive, const std::string& folder,
                                        const std::vector<std::string>& extensions) {
    std::vector<FileChange> changes;
    for (const ArchiveEntry& entry : ReadArchiveEntries(archive)) {
        if (!IsPlainFileName(entry.name, extensions)) {
            continue;
        }
        // folder must end with a backslash, because the entry name is appended as it stands.
        const std::string path = folder + entry.name;
        const FileOnDisk disk = CompareWithEntry(path, entry);
        if (!disk.Same()) {
            // A missing file is an addition and gets no replaced stamp. Otherwise the stamp of the
            // file being replaced is taken, which reads its CRC once more.
            changes.push_back({entry, disk.exists ? StampOfFile(path) : std::nullopt});
        }
    }
    return changes;
}

} // namespace bk
