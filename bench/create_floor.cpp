// The floor of archive creation: raw zlib deflate at level 6 plus CRC-32 over the same files,
// with no ZIP records, names or progress: what any writer on zlib must at least spend.
#include <zlib.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: create_floor OUTPUT FILE...\n", stderr);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    constexpr size_t kBlock = 65535;
    std::vector<unsigned char> input(kBlock);
    std::vector<unsigned char> output(kBlock);
    unsigned long crcs = 0;
    for (int i = 2; i < argc; ++i) {
        std::FILE* in = std::fopen(argv[i], "rb");
        if (in == nullptr) {
            std::perror(argv[i]);
            return 1;
        }
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        uLong crc = crc32(0, nullptr, 0);
        int flush = Z_NO_FLUSH;
        do {
            const size_t n = std::fread(input.data(), 1, kBlock, in);
            crc = crc32(crc, input.data(), static_cast<uInt>(n));
            flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
            z.next_in = input.data();
            z.avail_in = static_cast<uInt>(n);
            do {
                z.next_out = output.data();
                z.avail_out = kBlock;
                deflate(&z, flush);
                std::fwrite(output.data(), 1, kBlock - z.avail_out, out);
            } while (z.avail_out == 0);
        } while (flush != Z_FINISH);
        deflateEnd(&z);
        std::fclose(in);
        crcs ^= crc;
    }
    std::fclose(out);
    std::printf("%08lx\n", crcs);
    return 0;
}
