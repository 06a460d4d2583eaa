// The directory of an archive through the reader, and the CRC of a file on disk.
#include "app/archive_entries.h"

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "zip/unzipper.h"

#include <algorithm>
#include <vector>

namespace bk {

// Opens the archive with the engine's prompts answered here and returns one entry per file, in
// archive order. Names take backslashes, so "docs/a.txt" is listed as "docs\a.txt", while "docs/"
// becomes "docs\" and is dropped as a folder entry.
std::vector<ArchiveEntry> ReadArchiveEntries(const std::string& archive) {
    TUnZipper reader;
    reader.DoProcessMessages = false;
    reader.IncompleteZipMode = izAssumeNotAZip;
    // Every message the engine raises is answered with 1 by this handler rather than by a user.
    reader.OnHandleMessage = [](TObject*, int32_t, const std::string&, const std::string&, uint32_t,
                                int32_t& result) { result = 1; };
    reader.SetZipName(archive);
    reader.OpenArchive();
    std::vector<ArchiveEntry> entries;
    for (int32_t i = 0; i < reader.Count(); ++i) {
        const TZipHeaderInfo& entry = reader.Entry(i);
        std::string name = entry.FullName();
        std::replace(name.begin(), name.end(), '/', '\\');
        if (name.empty() || name.back() == '\\')
            continue;
        entries.push_back({name, entry.UncompressedSize(), entry.FileDateTime, entry.CRC32});
    }
    return entries;
}

// The CRC-32 register starts at all ones and is inverted at the end, so an empty file, which feeds
// no block, gives 0. Blocks of 256 KiB are read until Read returns 0 or less.
uint32_t FileCrc32(const std::string& path) {
    TFileStream in(path, fmOpenRead | fmShareDenyWrite);
    std::vector<char> buffer(256 * 1024);
    uint32_t crc = 0xFFFFFFFF;
    for (;;) {
        const int32_t got = in.Read(buffer.data(), static_cast<int32_t>(buffer.size()));
        if (got <= 0)
            break;
        crc = CRC32UpdateBlock(buffer.data(), static_cast<size_t>(got), crc);
    }
    return ~crc;
}

} // namespace bk

namespace bk {

// Extracts every entry over one scratch file, so each entry's decoding and CRC are exercised
// without keeping its data. Passes are counted, and each problem is kept as "name: cause".
ArchiveTestResult TestArchive(const std::string& archive) {
    ArchiveTestResult result;
    std::string scratch;
    try {
        TUnZipper reader;
        reader.DoProcessMessages = false;
        reader.IncompleteZipMode = izAssumeNotAZip;
        reader.OnHandleMessage = [](TObject*, int32_t, const std::string&, const std::string&,
                                    uint32_t, int32_t& answer) { answer = 1; };
        reader.SetZipName(archive);
        reader.OpenArchive();
        scratch = MakeUniqueTempFile(TempFolder(), "BKV");
        // Without a scratch file no entry can be extracted, so the test stops here.
        if (scratch.empty())
            throw Exception("no scratch file can be created in " + TempFolder());
        int32_t current = -1;
        int32_t resumeAfter = -1;
        auto fail = [&](int32_t index, const std::string& cause) {
            result.problems.push_back(reader.Entry(index).FullName() + ": " + cause);
        };
        reader.RecreateDirs = false;
        reader.OverwriteMode = Always;
        reader.RetainAttributes = false;
        // Redirects each entry to the scratch file and records which one is running. It skips the
        // entries up to resumeAfter, which an earlier run already handled.
        reader.OnStartUnZip = [&](TObject*, int32_t index, std::string& fname, bool& skip) {
            skip = index <= resumeAfter;
            current = index;
            fname = scratch;
        };
        reader.OnEndUnZip = [&](TObject*, int32_t, const std::string&) { ++result.passed; };
        reader.OnSkippingFile = [&](TObject*, TSkipReason reason, const std::string&, int32_t index,
                                    bool&) {
            fail(index, reason == srBadPassword ? "encrypted" : "scratch file cannot be written");
        };
        reader.OnBadCRC = [&](TObject*, uint32_t, uint32_t, int32_t index) {
            fail(index, "CRC-32 mismatch");
        };
        // An entry whose data cannot be decoded ends a run; the next run resumes after it.
        for (;;) {
            reader.DoAll = true;
            // Reset so that a failure before any entry starts (current still -1) is told apart
            // from a failure of one entry.
            current = -1;
            try {
                reader.UnZip();
                break;
            } catch (const Exception& error) {
                if (current < 0)
                    throw;
                fail(current, error.Message());
            }
            // Example: entry 3 fails to decode, so resumeAfter becomes 3, and the next run skips
            // entries 0 to 3 and starts at 4.
            resumeAfter = current;
        }
    } catch (const std::exception& error) {
        result.problems.push_back(error.what());
    }
    // Reached whether the test ended normally or through the outer handler, so the scratch file is
    // removed in both cases.
    if (!scratch.empty())
        RemoveFile(scratch);
    return result;
}

} // namespace bk
