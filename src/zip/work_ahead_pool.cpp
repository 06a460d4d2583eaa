// The work-ahead order: starting and stopping the workers, which item runs next, giving up.
#include "zip/work_ahead_pool.h"

#include "platform/fault_seam.h"

#include <algorithm>
#include <system_error>

namespace bk {

namespace {
// kMaxDefaultThreads caps the default that comes from the core count, and kMaxThreads caps an
// explicit request. For example, a request of 100 gives 64, and a request of 0 on 16 cores gives
// 8.
constexpr int32_t kMaxDefaultThreads = 8;
constexpr int32_t kMaxThreads = 64;
} // namespace

int32_t EffectiveThreadCount(int32_t requested) {
    if (fault::Watched()) {
        return 1;
    }
    if (requested > 0) {
        return std::min(requested, kMaxThreads);
    }
    // hardware_concurrency may report 0 when the count is unknown, so the clamp's lower bound of 1
    // still yields one worker.
    const auto cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kMaxDefaultThreads);
}

// A worker count of 0 or less counts as 1. maxAhead_ is based on the requested count, not on how
// many threads Start manages to create. For example, 4 workers × 32 gives 128 items run past the
// head.
TWorkAheadOrder::TWorkAheadOrder(size_t itemCount, int32_t workers, const TLimits& limits)
    : states_(itemCount), limits_(limits),
      requestedWorkers_(static_cast<size_t>(std::max(workers, 1))),
      maxAhead_(requestedWorkers_ * limits.aheadPerWorker) {}

TWorkAheadOrder::~TWorkAheadOrder() {
    Stop();
}

void TWorkAheadOrder::Start(const std::function<void()>& workerMain) {
    while (workers_.size() < requestedWorkers_) {
        try {
            // The std::thread constructor reports a failure to create a thread by throwing
            // std::system_error.
            workers_.emplace_back(workerMain);
        } catch (const std::system_error&) {
            break; // fewer threads than asked; with none, every item is done on the caller
        }
    }
}

void TWorkAheadOrder::Stop() noexcept {
    {
        // stopping_ is set under the lock so that a waiter re-checking its predicate cannot miss
        // it. Joined threads are no longer joinable, so a second Stop only sets the flag and
        // notifies.
        const std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) {
        if (worker.joinable()) {
            worker.join();
        }
    }
}

void TWorkAheadOrder::RunItems(const std::function<void(size_t index)>& run) {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        // A worker sleeps while next_ is maxAhead_ or more past the head. With head_ 0 and
        // maxAhead_ 128, taking item 128 waits until the calling thread moves the head.
        changed_.wait(lock, [this] {
            return stopping_ || next_ >= states_.size() || next_ < head_ + maxAhead_;
        });
        if (stopping_ || next_ >= states_.size()) {
            return;
        }
        // Incrementing next_ under the lock hands each index to exactly one worker.
        const size_t index = next_++;
        if (states_[index].dropped) {
            // An item given up before it was taken is marked done without running, and waiters are
            // woken so they can see it.
            states_[index].done = true;
            changed_.notify_all();
            continue;
        }
        // The lock is released while the item runs so that other workers and the calling thread
        // can proceed; run's own Post and Finish calls take the lock again.
        lock.unlock();
        run(index);
        lock.lock();
    }
}

int64_t TWorkAheadOrder::PeakHeld() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return peakHeld_;
}

void TWorkAheadOrder::AdmitLocked(std::unique_lock<std::mutex>& lock, size_t index, int64_t bytes) {
    TState& state = states_[index];
    for (;;) {
        // The check is repeated after every wake, so Stop or a drop ends the wait. It throws
        // before anything is counted, so a refused post adds no bytes.
        if (stopping_ || state.dropped) {
            throw TWorkAheadStopped{};
        }
        // The head streams through; what holds no bytes takes no room.
        if (index == head_ || bytes == 0 ||
            (state.held + bytes <= limits_.heldPerItem && held_ + bytes <= limits_.heldTotal)) {
            break;
        }
        changed_.wait(lock);
    }
    state.held += bytes;
    held_ += bytes;
    // The head's bytes are counted here too, so peakHeld_ includes what streams through the head.
    peakHeld_ = std::max(peakHeld_, held_);
}

void TWorkAheadOrder::DropLocked(size_t index) {
    TState& state = states_[index];
    state.dropped = true;
    // The item's bytes go back to the total. No notify is issued here; MakeHeadLocked notifies
    // once after all its drops.
    held_ -= state.held;
    state.held = 0;
    ForgetLocked(index);
}

bool TWorkAheadOrder::MakeHeadLocked(size_t index, bool usable) {
    // For example, with head_ at 3 and index 6, items 3 to 5 are given up, head_ becomes 6 and
    // next_ becomes at least 6, so workers skip untaken items before it.
    for (size_t i = head_; i < index; ++i) {
        DropLocked(i);
    }
    head_ = std::max(head_, index);
    next_ = std::max(next_, index);
    if (!usable) {
        DropLocked(index);
        // When the item is unusable, next_ stays at index: a worker that takes it finds it dropped
        // and marks it done.
        head_ = index + 1;
    }
    changed_.notify_all();
    return usable;
}

void TWorkAheadOrder::ReleaseHeldLocked(size_t index) {
    TState& state = states_[index];
    // A notify is sent only when room was actually freed.
    if (state.held > 0) {
        held_ -= state.held;
        state.held = 0;
        changed_.notify_all();
    }
}

void TWorkAheadOrder::PassHeadLocked(size_t index) {
    head_ = index + 1;
    changed_.notify_all();
}

} // namespace bk
