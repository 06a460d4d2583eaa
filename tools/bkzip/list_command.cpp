// bkzip l: the entries of an archive with sizes, method, CRC-32 and date-time.
#include "commands.h"

#include "platform/exceptions.h"

#include <cinttypes>
#include <cstdio>

namespace bk::bkzip {
namespace {

// Turns a ZIP method number into its name. Methods 2 to 5 become Reduced1 to Reduced4, and an
// unlisted number such as 99 prints as "Method99".
std::string MethodName(uint16_t method) {
    switch (method) {
    case 0:
        return "Stored";
    case 1:
        return "Shrunk";
    case 2:
    case 3:
    case 4:
    case 5:
        return "Reduced" + std::to_string(method - 1);
    case 6:
        return "Imploded";
    case 8:
        return "Deflated";
    case 9:
        return "Deflate64";
    case 12:
        return "BZip2";
    case 14:
        return "LZMA";
    default:
        return "Method" + std::to_string(method);
    }
}

// Unpacks the DOS layout field by field, printing each as stored without checking it. For example,
// the value for 2008-08-08 08:08:08 prints exactly that, with seconds doubled back from the field
// value 4.
std::string DosDateTimeText(uint32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", (value >> 25) + 1980,
                  (value >> 21) & 15, (value >> 16) & 31, (value >> 11) & 31, (value >> 5) & 63,
                  (value & 31) * 2);
    return text;
}

} // namespace

int ListCommand(const std::vector<std::string>& arguments) {
    // Exactly one argument, the archive, is accepted.
    if (arguments.size() != 1) {
        std::fputs("usage: bkzip l ARCHIVE\n", stderr);
        return kExitUsage;
    }
    const std::string& archive = arguments[0];
    std::vector<std::string> messages;
    try {
        TUnZipper reader;
        ConfigureReader(reader, archive, messages);
        // Opening reads the directory only, so no entry data is decompressed for the listing.
        reader.OpenArchive();
        std::printf("%12s %12s  %-9s %-8s  %-19s  %s\n", "Size", "Packed", "Method", "CRC-32",
                    "Modified", "Name");
        // The totals are 64-bit, like the sizes printed with PRIu64.
        uint64_t totalSize = 0;
        uint64_t totalPacked = 0;
        for (int32_t i = 0; i < reader.Count(); ++i) {
            const TZipHeaderInfo& entry = reader.Entry(i);
            totalSize += entry.UncompressedSize();
            totalPacked += entry.CompressedSize();
            std::printf("%12" PRIu64 " %12" PRIu64 "  %-9s %08X  %s  %s%s\n",
                        entry.UncompressedSize(), entry.CompressedSize(),
                        MethodName(entry.CompressionMethod).c_str(), entry.CRC32,
                        DosDateTimeText(entry.FileDateTime).c_str(), ListedName(entry).c_str(),
                        entry.IsEncrypted() ? " (encrypted)" : "");
        }
        // The footer line gives both totals, the entry count, and a note when the directory had to
        // be rebuilt.
        std::printf("%12" PRIu64 " %12" PRIu64 "  %d entries%s\n", totalSize, totalPacked,
                    reader.Count(),
                    reader.Repaired ? " (directory rebuilt from local headers)" : "");
        // The listing is whole only when nothing the central directory names went missing.
        if (ReportLostEntries(reader, archive) > 0) {
            // The listing is already printed on standard output; the lost entries go to standard
            // error, and the exit status becomes 1.
            return kExitFailure;
        }
    } catch (const Exception& error) {
        ReportFailure(archive, error.Message());
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace bk::bkzip
