// Decoding chosen entries ahead on worker threads, each into its own file beside its target.
#pragma once

#include "platform/file_stream.h"
#include "platform/temp_file.h"
#include "zip/work_ahead_pool.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bk {

// Opens the file an entry is decoded into and gives it the entry's whole size at once, the
// position back at its start. Raises the stream errors when it cannot.
TFileStream& OpenPartialFile(TempFile& partial, uint64_t uncompressedSize);

// Workers decode stored and deflated entries, in the extraction's order and a few entries
// ahead of it, each into a new temporary file in the folder its target lies in, with their own
// handle on the archive. The calling thread takes them in order (Take), replaying the pumping
// and per-block progress of the single-thread decoder as the worker goes; it then checks and
// renames the file into place as before. So events, their order, the window's turns and
// cancellation stay on the calling thread, and a failed entry leaves the user's file alone.
class TExtractionPipeline {
public:
    struct TItem {
        std::string folder; // where the entry's file goes, with its trailing backslash
        uint64_t localHeaderOffset = 0;
        uint16_t method = 0; // 0 stored or 8 deflated
        uint64_t compressedSize = 0;
        uint64_t uncompressedSize = 0;
    };

    // One entry decoded ahead, into partial (closed), which is the caller's from now on.
    struct TDecoded {
        TempFile partial;
        uint32_t crc32 = 0;
        uint64_t bytesWritten = 0;
        uint64_t compressedLeft = 0; // compressed bytes the decoder did not read
        bool success = false;        // false: more data than the directory says, or a lost write
        std::exception_ptr error;    // a damaged stream or a full disk: the extraction stops
    };

    TExtractionPipeline(std::string archive, std::vector<TItem> items, int32_t workers,
                        bool commitFiles);
    // Stops the workers and removes every file that was decoded ahead but not taken.
    ~TExtractionPipeline();
    TExtractionPipeline(const TExtractionPipeline&) = delete;
    TExtractionPipeline& operator=(const TExtractionPipeline&) = delete;

    // The entry at `position` of the items, when it was decoded in `folder`; items before it
    // are given up. replay gets, in the decoder's order, 0 for each turn of the window and n
    // for each block of n bytes written, as the worker goes. Empty when the calling thread has
    // to decode the entry itself (another folder, or the worker could not make its file).
    std::optional<TDecoded> Take(size_t position, const std::string& folder,
                                 const std::function<void(uint32_t)>& replay);

private:
    struct TOutcome {
        bool taken = false; // false: the worker made no file, the calling thread decodes it
        TDecoded decoded;
    };
    class TWorkerDecoder;

    void Decode(size_t position, TWorkerDecoder& decoder);

    std::string archive_;
    std::vector<TItem> items_;
    bool commitFiles_;
    TWorkAheadPool<uint32_t, TOutcome> pool_; // last: its workers use the members above
};

} // namespace bk
