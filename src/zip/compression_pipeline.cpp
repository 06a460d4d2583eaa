// Worker threads that deflate entries ahead, and the calling thread's replay in file order.
#include "zip/compression_pipeline.h"

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "ziplib/lfn_file_stream.h"

#include <algorithm>

namespace bk {

namespace {

// What the workers may hold together, and at most each: entries ahead of the writer wait here.
constexpr int64_t kBudgetTotal = 24 << 20;
constexpr int64_t kBudgetPerWorker = 8 << 20;
// Small entries finished ahead cost little: while one large entry is written, the other
// workers may run many entries ahead, until the budgets stop them.
constexpr size_t kAheadPerCompressor = 32;

int64_t BudgetPerWorkerFor(int32_t workers) {
    return std::min(kBudgetPerWorker, kBudgetTotal / std::max(workers, 1));
}

} // namespace

// The worker's archive: every block the compressor writes becomes an event of the job, which
// holds its bytes until the calling thread takes them.
class TCompressionPipeline::TJobSink : public TStream {
public:
    TJobSink(TCompressionPipeline& pipeline, size_t index) : pipeline_(pipeline), index_(index) {}
    int32_t Read(void*, int32_t) override { return 0; }
    int32_t Write(const void* buffer, int32_t count) override {
        TEvent event;
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        event.data.assign(bytes, bytes + count);
        pipeline_.pool_.Post(index_, std::move(event), count);
        written_ += count;
        return count;
    }
    int64_t Seek(int64_t, int) override { return written_; }

private:
    TCompressionPipeline& pipeline_;
    size_t index_;
    int64_t written_ = 0;
};

// The worker's host: progress becomes an event of the job, replayed by the calling thread. It
// wakes nobody: the calling thread sees it with the next block.
class TCompressionPipeline::TJobHost : public TEntryCompressionHost {
public:
    TJobHost(TCompressionPipeline& pipeline, size_t index) : pipeline_(pipeline), index_(index) {}
    void SourceBlockRead(uint32_t count, uint64_t fileBytesRead) override {
        TEvent event;
        event.readCount = count;
        event.fileBytesRead = fileBytesRead;
        pipeline_.pool_.Post(index_, std::move(event), 0, false);
    }
    void ArchiveBlockWritten() override {} // the calling thread pumps when it writes the block
    [[noreturn]] void ArchiveWriteFellShort() override { throw TStopped{}; } // a sink takes all

private:
    TCompressionPipeline& pipeline_;
    size_t index_;
};

TCompressionPipeline::TCompressionPipeline(std::vector<TItem> items, int packLevel, int32_t workers,
                                           int32_t sourceBufferSize)
    : items_(std::move(items)), packLevel_(packLevel), sourceBufferSize_(sourceBufferSize),
      budgetPerWorker_(BudgetPerWorkerFor(workers)),
      pool_(items_.size(), workers,
            {kAheadPerCompressor, budgetPerWorker_, budgetPerWorker_ * std::max(workers, 1)}) {
    pool_.Start([this] {
        TCompressionWorkspace workspace;
        pool_.RunItems([&](size_t index) { Compress(index, workspace); });
    });
}

TCompressionPipeline::~TCompressionPipeline() {
    pool_.Stop();
}

void TCompressionPipeline::Compress(size_t index, TCompressionWorkspace& workspace) {
    const TItem& item = items_[index];
    if (item.path.empty()) {
        pool_.Finish(index, {});
        return;
    }
    std::unique_ptr<TLFNFileStream> source;
    try {
        source = std::make_unique<TLFNFileStream>(item.path, sourceBufferSize_, false,
                                                  fmOpenRead | fmShareDenyNone);
    } catch (const Exception&) {
        // The calling thread opens it again and says what it has to say about it.
        TOutcome outcome;
        outcome.openFailed = true;
        pool_.Finish(index, std::move(outcome));
        return;
    }
    TJobSink sink(*this, index);
    TJobHost host(*this, index);
    TEntryCompressor compressor(*source, sink, host, &workspace);
    TOutcome outcome;
    try {
        outcome.result = compressor.CompressEntryData(item.store, packLevel_);
    } catch (const TWorkAheadStopped&) {
        // Given up by the calling thread, or the pipeline stops.
    } catch (const TStopped&) {
    } catch (...) {
        outcome.error = std::current_exception();
    }
    // Closed before the entry is handed over: the calling thread may open the file next, and
    // Windows refuses an open that a handle still held does not share.
    source.reset();
    pool_.Finish(index, std::move(outcome));
}

std::optional<TCompressedEntry> TCompressionPipeline::Deliver(size_t index, bool store,
                                                              int packLevel, TStream& output,
                                                              TEntryCompressionHost& host) {
    const bool usable = index < items_.size() && !items_[index].path.empty() &&
                        items_[index].store == store && packLevel == packLevel_;
    std::optional<TOutcome> outcome = pool_.Take(index, usable, [&](const TEvent& event) {
        if (event.data.empty()) {
            host.SourceBlockRead(event.readCount, event.fileBytesRead);
            return;
        }
        const auto count = static_cast<int32_t>(event.data.size());
        const int32_t written = output.Write(event.data.data(), count);
        if (written < count) {
            host.ArchiveWriteFellShort();
        }
        host.ArchiveBlockWritten();
    });
    if (!outcome || outcome->openFailed) {
        return std::nullopt;
    }
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    return outcome->result;
}

} // namespace bk
