// Inflating one entry's raw deflate data block by block, for both ways of extracting.
#include "zip/raw_inflate.h"

#include "zip/zip_exceptions.h"

#include <zlib.h>

namespace bk {

void InflateRaw(uint8_t* input, uint8_t* output, uint32_t blockSize,
                const TRawInflateRefill& refill, const TRawInflateEmit& emit) {
    z_stream stream = {};
    stream.next_out = output;
    stream.avail_out = blockSize;
    stream.next_in = input;
    stream.avail_in = refill();
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        throw EZCompressionError("error");
    }
    struct EndOnExit {
        z_stream& stream;
        bool active = true;
        ~EndOnExit() {
            if (active) {
                inflateEnd(&stream);
            }
        }
    } endOnExit{stream};

    int result = Z_OK;
    do {
        if (stream.avail_in == 0) {
            stream.next_in = input;
            stream.avail_in = refill();
        }
        // With the entry's bytes used up, inflate is still called with no input: it can end
        // a stream whose last bits it already holds, and reports Z_BUF_ERROR when it needs
        // more, so cut-short data ends in an error rather than in bytes made up.
        result = inflate(&stream, Z_NO_FLUSH);
        if (result < 0 || result == Z_NEED_DICT) {
            throw EZCompressionError("error");
        }
        if (stream.avail_out == 0 || result == Z_STREAM_END) {
            emit(blockSize - stream.avail_out);
            stream.next_out = output;
            stream.avail_out = blockSize;
        }
    } while (result != Z_STREAM_END);
    endOnExit.active = false;
    if (inflateEnd(&stream) != Z_OK) {
        throw EZCompressionError("error");
    }
}

} // namespace bk
