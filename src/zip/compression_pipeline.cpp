// Worker threads that deflate entries ahead, and the calling thread's replay in file order.
#include "zip/compression_pipeline.h"

#include "platform/exceptions.h"
#include "platform/fault_seam.h"
#include "platform/file_handle.h"
#include "ziplib/lfn_file_stream.h"

#include <algorithm>
#include <system_error>

namespace bk {

namespace {

constexpr int32_t kMaxDefaultThreads = 8;
constexpr int32_t kMaxThreads = 64;
// What the workers may hold together, and at most each: entries ahead of the writer wait here.
constexpr int64_t kBudgetTotal = 24 << 20;
constexpr int64_t kBudgetPerWorker = 8 << 20;

} // namespace

int32_t EffectiveThreadCount(int32_t requested) {
    if (fault::Watched()) {
        return 1;
    }
    if (requested > 0) {
        return std::min(requested, kMaxThreads);
    }
    const auto cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kMaxDefaultThreads);
}

// The worker's archive: every block the compressor writes becomes an event of the job.
class TCompressionPipeline::TJobSink : public TStream {
public:
    TJobSink(TCompressionPipeline& pipeline, size_t index) : pipeline_(pipeline), index_(index) {}
    int32_t Read(void*, int32_t) override { return 0; }
    int32_t Write(const void* buffer, int32_t count) override {
        TEvent event;
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        event.data.assign(bytes, bytes + count);
        std::unique_lock<std::mutex> lock(pipeline_.lock_);
        pipeline_.Append(index_, std::move(event), lock);
        written_ += count;
        return count;
    }
    int64_t Seek(int64_t, int) override { return written_; }

private:
    TCompressionPipeline& pipeline_;
    size_t index_;
    int64_t written_ = 0;
};

// The worker's host: progress becomes an event of the job, replayed by the calling thread.
class TCompressionPipeline::TJobHost : public TEntryCompressionHost {
public:
    TJobHost(TCompressionPipeline& pipeline, size_t index) : pipeline_(pipeline), index_(index) {}
    void SourceBlockRead(uint32_t count, uint64_t fileBytesRead) override {
        TEvent event;
        event.readCount = count;
        event.fileBytesRead = fileBytesRead;
        std::unique_lock<std::mutex> lock(pipeline_.lock_);
        pipeline_.Append(index_, std::move(event), lock);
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
      jobs_(items_.size()) {
    workers = std::max(workers, 1);
    budgetPerWorker_ = std::min(kBudgetPerWorker, kBudgetTotal / workers);
    budgetTotal_ = budgetPerWorker_ * workers;
    // Small entries finished ahead cost little: while one large entry is written, the other
    // workers may run many entries ahead, until the budgets stop them.
    maxAhead_ = static_cast<size_t>(workers) * 32;
    for (int32_t i = 0; i < workers; ++i) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break; // fewer threads than asked; with none, every entry is compressed inline
        }
    }
}

TCompressionPipeline::~TCompressionPipeline() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

int64_t TCompressionPipeline::PeakHeld() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return peakHeld_;
}

void TCompressionPipeline::Work() {
    TCompressionWorkspace workspace;
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        changed_.wait(lock, [this] {
            return stopping_ || next_ >= items_.size() || next_ < head_ + maxAhead_;
        });
        if (stopping_ || next_ >= items_.size()) {
            return;
        }
        const size_t index = next_++;
        TJob& job = jobs_[index];
        if (items_[index].path.empty() || job.dropped) {
            job.done = true;
            continue;
        }
        lock.unlock();
        Compress(index, workspace);
        lock.lock();
    }
}

void TCompressionPipeline::Compress(size_t index, TCompressionWorkspace& workspace) {
    const TItem& item = items_[index];
    TJob& job = jobs_[index];
    std::unique_ptr<TLFNFileStream> source;
    try {
        source = std::make_unique<TLFNFileStream>(item.path, sourceBufferSize_, false,
                                                  fmOpenRead | fmShareDenyNone);
    } catch (const Exception&) {
        // The calling thread opens it again and says what it has to say about it.
        {
            const std::lock_guard<std::mutex> guard(lock_);
            job.openFailed = true;
            job.done = true;
        }
        changed_.notify_all();
        return;
    }
    TJobSink sink(*this, index);
    TJobHost host(*this, index);
    TEntryCompressor compressor(*source, sink, host, &workspace);
    TCompressedEntry result;
    std::exception_ptr error;
    try {
        result = compressor.CompressEntryData(item.store, packLevel_);
    } catch (const TStopped&) {
        // Given up by the calling thread, or the pipeline stops.
    } catch (...) {
        error = std::current_exception();
    }
    // Closed before the entry is handed over: the calling thread may open the file next, and
    // Windows refuses an open that a handle still held does not share.
    source.reset();
    {
        const std::lock_guard<std::mutex> guard(lock_);
        job.result = result;
        job.error = error;
        job.done = true;
    }
    changed_.notify_all();
}

void TCompressionPipeline::Append(size_t index, TEvent event, std::unique_lock<std::mutex>& lock) {
    TJob& job = jobs_[index];
    const auto size = static_cast<int64_t>(event.data.size());
    for (;;) {
        if (stopping_ || job.dropped) {
            throw TStopped{};
        }
        // The head streams through; progress events take no room.
        if (index == head_ || size == 0 ||
            (job.held + size <= budgetPerWorker_ && held_ + size <= budgetTotal_)) {
            break;
        }
        changed_.wait(lock);
    }
    job.held += size;
    held_ += size;
    peakHeld_ = std::max(peakHeld_, held_);
    job.events.push_back(std::move(event));
    if (size > 0) {
        changed_.notify_all();
    }
}

void TCompressionPipeline::Drop(TJob& job) {
    job.dropped = true;
    held_ -= job.held;
    job.held = 0;
    job.events.clear();
}

void TCompressionPipeline::DropBefore(size_t index) {
    for (size_t i = head_; i < std::min(index, jobs_.size()); ++i) {
        Drop(jobs_[i]);
    }
}

std::optional<TCompressedEntry> TCompressionPipeline::Deliver(size_t index, bool store,
                                                              int packLevel, TStream& output,
                                                              TEntryCompressionHost& host) {
    if (workers_.empty()) {
        return std::nullopt;
    }
    std::unique_lock<std::mutex> lock(lock_);
    DropBefore(index);
    head_ = std::max(head_, index);
    next_ = std::max(next_, index);
    const bool usable = index < items_.size() && !items_[index].path.empty() &&
                        items_[index].store == store && packLevel == packLevel_;
    if (!usable) {
        if (index < jobs_.size()) {
            Drop(jobs_[index]);
            head_ = index + 1;
        }
        changed_.notify_all();
        return std::nullopt;
    }
    changed_.notify_all();
    TJob& job = jobs_[index];
    for (;;) {
        changed_.wait(lock, [&job] { return !job.events.empty() || job.done; });
        if (job.events.empty()) {
            break;
        }
        std::deque<TEvent> events;
        events.swap(job.events);
        held_ -= job.held;
        job.held = 0;
        changed_.notify_all();
        lock.unlock();
        for (const TEvent& event : events) {
            if (event.data.empty()) {
                host.SourceBlockRead(event.readCount, event.fileBytesRead);
                continue;
            }
            const auto count = static_cast<int32_t>(event.data.size());
            const int32_t written = output.Write(event.data.data(), count);
            if (written < count) {
                host.ArchiveWriteFellShort();
            }
            host.ArchiveBlockWritten();
        }
        lock.lock();
    }
    head_ = index + 1;
    changed_.notify_all();
    if (job.openFailed) {
        return std::nullopt;
    }
    if (job.error) {
        std::rethrow_exception(job.error);
    }
    return job.result;
}

} // namespace bk
