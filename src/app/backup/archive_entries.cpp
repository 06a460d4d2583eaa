// The directory of an archive through the reader, and the CRC of a file on disk.
#include "app/backup/archive_entries.h"

#include "platform/file_stream.h"
#include "zip/unzipper.h"

#include <algorithm>
#include <vector>

namespace bk {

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

} // namespace bk
