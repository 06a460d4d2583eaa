// Fuzzes opening an archive and listing it as bkzip l does, in every sort order: names, sizes,
// dates and comments of whatever directory the reader makes of any bytes (with repair).
// Sorting must keep the entries, only their order may change.
#include "platform/date_time.h"
#include "platform/exceptions.h"
#include "scratch_folder.h"
#include "zip/unzipper.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string& ArchivePath() {
    static const bk::fuzz::ScratchFolder folder;
    static const std::string path = folder.Path() + "/Bpl.dat";
    return path;
}

// An entry's date as the list shows it. A stored date that is no date shows as the current
// time, which moves between two listings; it is compared as that fact, not as a number.
std::string ShownDate(bk::TUnZipper& reader, int32_t i) {
    bk::TDateTime stored = 0;
    if (!bk::TryDosDateTimeToDateTime(reader.Entry(i).FileDateTime, stored)) {
        return "now";
    }
    return std::to_string(reader.EntryDateTime(i));
}

std::vector<std::string> Listing(bk::TUnZipper& reader) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < reader.Count(); ++i) {
        const bk::TZipHeaderInfo& entry = reader.Entry(i);
        lines.push_back(reader.EntryName(i) + '|' + entry.FullName() + '|' +
                        std::to_string(entry.UncompressedSize()) + '|' +
                        std::to_string(entry.CompressedSize()) + '|' +
                        std::to_string(entry.CompressionMethod) + '|' +
                        std::to_string(entry.CRC32) + '|' + std::to_string(entry.FileDateTime) +
                        '|' + ShownDate(reader, i) + '|' + reader.EntryComment(i));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(ArchivePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bk::TUnZipper reader;
    reader.OnHandleMessage = [](bk::TObject*, int32_t, const std::string&, const std::string&,
                                uint32_t, int32_t& result) { result = 1; };
    try {
        reader.SetZipName(ArchivePath());
        reader.OpenArchive();
        reader.ArchiveComment();
        std::vector<std::string> archiveOrder = Listing(reader);
        std::sort(archiveOrder.begin(), archiveOrder.end());
        for (bk::TZipSortMode mode :
             {bk::ByName, bk::ByFileName, bk::ByDirectoryName, bk::ByDate, bk::ByCompressedSize,
              bk::ByUnCompressedSize, bk::ByRate, bk::ByNone}) {
            reader.Sort(mode);
            std::vector<std::string> sorted = Listing(reader);
            std::sort(sorted.begin(), sorted.end());
            if (sorted != archiveOrder) {
                std::abort(); // sorting lost, doubled or changed an entry
            }
        }
    } catch (const bk::Exception&) {
        // Not an archive, or one too damaged to repair.
    }
    return 0;
}
