// Compressing the writer's new entries ahead on worker threads, handed back in file order.
#pragma once

#include "platform/stream.h"
#include "zip/entry_compression.h"
#include "zip/work_ahead_pool.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace bk {

// Workers each open one source file at a time, compress it with their own deflate state and
// keep what it produces, in blocks, until the calling thread takes it. The calling thread takes
// the entries in file order (Deliver) and replays, block by block, exactly the calls the
// single-thread compressor would have made: progress for each block read, then the block
// written to the archive, then the window's turn. So the archive's bytes, the events and their
// order, message pumping and cancellation are those of the single-thread writer; only the
// deflating has moved.
//
// Memory stays bounded: the entry the calling thread waits for (the head) streams through as it
// is produced; any other entry waits once it holds `budgetPerWorker` bytes, or once all that is
// held reaches the workers' budgets together. No entry larger than the budget is ever held
// whole, and at most 32 entries per worker are taken ahead.
class TCompressionPipeline {
public:
    struct TItem {
        std::string path; // empty: nothing to compress (a folder entry)
        bool store = false;
    };

    TCompressionPipeline(std::vector<TItem> items, int packLevel, int32_t workers,
                         int32_t sourceBufferSize);
    ~TCompressionPipeline(); // stops the workers, drops what was not taken, joins
    TCompressionPipeline(const TCompressionPipeline&) = delete;
    TCompressionPipeline& operator=(const TCompressionPipeline&) = delete;

    // The entry of item `index`, compressed ahead with the same method and level: its data is
    // written to output and the host called as the single-thread compressor would, and its
    // result returned. Items before index are given up. Empty when the item must be compressed
    // on the calling thread instead (another method or level than was taken ahead, or its
    // file could not be opened by the worker); raises what compressing it raised.
    std::optional<TCompressedEntry> Deliver(size_t index, bool store, int packLevel,
                                            TStream& output, TEntryCompressionHost& host);

    int64_t BudgetPerWorker() const { return budgetPerWorker_; }
    // The most that was held at once, in bytes (for tests and benchmarks).
    int64_t PeakHeld() const { return pool_.PeakHeld(); }

private:
    struct TEvent {
        uint32_t readCount = 0; // a block read from the source (progress) when no data
        uint64_t fileBytesRead = 0;
        std::vector<uint8_t> data; // a block for the archive
    };
    struct TOutcome {
        bool openFailed = false;
        TCompressedEntry result;
        std::exception_ptr error;
    };
    class TJobSink;
    class TJobHost;
    struct TStopped {};

    void Compress(size_t index, TCompressionWorkspace& workspace);

    std::vector<TItem> items_;
    int packLevel_;
    int32_t sourceBufferSize_;
    int64_t budgetPerWorker_;
    TWorkAheadPool<TEvent, TOutcome> pool_; // last: its workers use the members above
};

} // namespace bk
