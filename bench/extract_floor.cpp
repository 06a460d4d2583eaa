// The floor of extraction: every deflated entry of an archive inflated by zlib into memory.
#include "zip/record_bytes.h"
#include "zip/unzipper.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The archive is never opened as a file by the reader here: its bytes are read once into a string,
// and the reader only supplies the entry list.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: extract_floor ARCHIVE\n", stderr);
        return 2;
    }
    // The whole archive in memory first: the floor measures inflating, not reading.
    std::ifstream file(argv[1], std::ios::binary);
    const std::string archive((std::istreambuf_iterator<char>(file)), {});
    bk::TUnZipper reader;
    reader.DoProcessMessages = false;
    std::string name = argv[1];
    for (char& c : name) {
        // The reader is given the path with each forward slash turned into a backslash; the raw
        // argv[1] is still what the ifstream above opened.
        c = c == '/' ? '\\' : c;
    }
    reader.SetZipName(name);
    reader.OpenArchive();

    std::vector<unsigned char> output(1 << 20);
    uint64_t total = 0;
    const auto start = std::chrono::steady_clock::now();
    // Only method 8 (deflate) is inflated; stored or other entries are skipped and add nothing to
    // the total.
    for (int32_t i = 0; i < reader.Count(); ++i) {
        const bk::TZipHeaderInfo& entry = reader.Entry(i);
        if (entry.CompressionMethod != 8) {
            continue;
        }
        const auto* local =
            reinterpret_cast<const uint8_t*>(archive.data()) + entry.LocalHeaderOffset();
        // The data starts after the 30 fixed bytes of the local header plus its own name length
        // (at 26) and extra length (at 28); offset 100, name 8, extra 4 gives 142.
        const size_t data =
            entry.LocalHeaderOffset() + 30 + bk::GetU16(local + 26) + bk::GetU16(local + 28);
        z_stream z = {};
        // Negative window bits make zlib expect raw deflate data, with no zlib header or trailer.
        inflateInit2(&z, -MAX_WBITS);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data() + data));
        z.avail_in = static_cast<uInt>(entry.CompressedSize());
        int result = Z_OK;
        // Each round reuses the same 1 MiB buffer from its start, so output is counted and
        // discarded; the loop ends at Z_STREAM_END or at any error code, including input that runs
        // out early.
        while (result == Z_OK) {
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
            result = inflate(&z, Z_NO_FLUSH);
        }
        // total_out counts every byte over all rounds, not just the last buffer.
        total += z.total_out;
        inflateEnd(&z);
        if (result != Z_STREAM_END) {
            std::fprintf(stderr, "entry %d: inflate %d\n", i, result);
            return 1;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %llu\n", seconds, static_cast<unsigned long long>(total));
    return 0;
}
