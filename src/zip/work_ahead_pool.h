// Worker threads that run a list's items ahead of the thread that takes them, one by one, in order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace bk {

// How many workers the engine uses when the caller leaves the choice to it: one per core, at
// most 8. `requested` > 0 is taken as it is (1: everything on the calling thread). While a
// test's fault seam watches the file layer, always 1 (platform/fault_seam.h).
int32_t EffectiveThreadCount(int32_t requested);

// Raised by Post in a worker: the pool stops, or the calling thread gave the item up. The
// worker's run catches it, ends the item and lets its worker go on to the next.
struct TWorkAheadStopped {};

// The order half of TWorkAheadPool, whatever the items produce: workers take the items in
// order, ahead of the item the calling thread takes next (the head) by a bounded number; an
// item other than the head may hold a bounded number of bytes; the calling thread moves the
// head forward only, giving up the items it passes over.
class TWorkAheadOrder {
public:
    struct TLimits {
        size_t aheadPerWorker = 32; // items run ahead of the head, per worker asked for
        int64_t heldPerItem = std::numeric_limits<int64_t>::max();
        int64_t heldTotal = std::numeric_limits<int64_t>::max();
    };

    TWorkAheadOrder(const TWorkAheadOrder&) = delete;
    TWorkAheadOrder& operator=(const TWorkAheadOrder&) = delete;

    // Starts up to `workers` threads (as many as the system gives), each running workerMain,
    // which makes the worker's own state and then calls RunItems.
    void Start(const std::function<void()>& workerMain);
    // Stops the workers and waits for them: a worker waiting for room or for the head to move
    // wakes, and its next Post raises TWorkAheadStopped. The owner calls it before anything the
    // workers use goes; calling it again does nothing.
    void Stop() noexcept;
    // False when no worker could be started: every item is then done on the calling thread.
    bool HasWorkers() const { return !workers_.empty(); }

    // On a worker: run(index) for each item in order until the items run out or the pool stops.
    // run must end the item with Finish (also when Post raised TWorkAheadStopped). An item given
    // up before a worker came to it is not run.
    void RunItems(const std::function<void(size_t index)>& run);

    // The most bytes held at once, the head's included.
    int64_t PeakHeld() const;

protected:
    TWorkAheadOrder(size_t itemCount, int32_t workers, const TLimits& limits);
    virtual ~TWorkAheadOrder();

    // Under the lock, from a worker: waits until item index may hold `bytes` more (the head
    // always may, and so may anything that holds no bytes), then counts them. Raises
    // TWorkAheadStopped when the pool stops or the item was given up.
    void AdmitLocked(std::unique_lock<std::mutex>& lock, size_t index, int64_t bytes);
    // Under the lock, from a worker: the item is finished.
    void MarkDoneLocked(size_t index) { states_[index].done = true; }
    bool DroppedLocked(size_t index) const { return states_[index].dropped; }
    bool DoneLocked(size_t index) const { return states_[index].done; }

    // Under the lock, on the calling thread: index becomes the head; the items before it are
    // given up, and so is index itself when it is not usable (false then; the head passes it).
    bool MakeHeadLocked(size_t index, bool usable);
    // Under the lock: the item's bytes were taken; workers waiting for room may go on.
    void ReleaseHeldLocked(size_t index);
    // Under the lock: the head's item is taken whole; the next one becomes the head.
    void PassHeadLocked(size_t index);

    // Under the lock: what the item produced is no longer wanted (given up).
    virtual void ForgetLocked(size_t index) = 0;

    size_t ItemCount() const { return states_.size(); }

    mutable std::mutex lock_;
    std::condition_variable changed_;

private:
    struct TState {
        bool done = false;
        bool dropped = false;
        int64_t held = 0;
    };
    void DropLocked(size_t index);

    std::vector<TState> states_;
    TLimits limits_;
    size_t requestedWorkers_;
    size_t maxAhead_;
    size_t next_ = 0; // the next item a worker takes
    size_t head_ = 0; // the item the calling thread takes next
    int64_t held_ = 0;
    int64_t peakHeld_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// Workers run items ahead and post what each produces as events; the calling thread takes the
// items in order (Take), replaying each item's events as they come and then receiving its
// result. So whatever must happen on the calling thread (writing the archive, progress,
// message pumping, cancellation) happens there, in the order one thread would have made it.
template <typename TEvent, typename TResult> class TWorkAheadPool : public TWorkAheadOrder {
public:
    TWorkAheadPool(size_t itemCount, int32_t workers, const TLimits& limits = {})
        : TWorkAheadOrder(itemCount, workers, limits), items_(itemCount) {}
    ~TWorkAheadPool() override { Stop(); }

    // On a worker: an event of item index, which holds `bytes` more until it is taken (see
    // AdmitLocked); wake: whether the calling thread should look at once.
    void Post(size_t index, TEvent event, int64_t bytes = 0, bool wake = true) {
        {
            std::unique_lock<std::mutex> lock(lock_);
            AdmitLocked(lock, index, bytes);
            items_[index].events.push_back(std::move(event));
        }
        if (wake) {
            changed_.notify_all();
        }
    }
    // On a worker: several events holding no bytes, under one lock and one wake-up.
    void PostAll(size_t index, const std::vector<TEvent>& events) {
        {
            std::unique_lock<std::mutex> lock(lock_);
            AdmitLocked(lock, index, 0);
            std::deque<TEvent>& queue = items_[index].events;
            queue.insert(queue.end(), events.begin(), events.end());
        }
        changed_.notify_all();
    }
    // On a worker: the item's result. A result of an item given up is destroyed here.
    void Finish(size_t index, TResult result) {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            if (!DroppedLocked(index)) {
                items_[index].result = std::move(result);
            }
            MarkDoneLocked(index);
        }
        changed_.notify_all();
    }

    // On the calling thread: item index, run ahead; the items before it are given up. replay
    // gets its events in order as they come (outside the lock); then its result is returned.
    // Empty, and the item given up, when it is not usable; empty too without workers.
    std::optional<TResult> Take(size_t index, bool usable,
                                const std::function<void(const TEvent&)>& replay) {
        if (!HasWorkers() || index >= ItemCount()) {
            return std::nullopt;
        }
        std::unique_lock<std::mutex> lock(lock_);
        if (!MakeHeadLocked(index, usable)) {
            return std::nullopt;
        }
        TItem& item = items_[index];
        for (;;) {
            changed_.wait(lock, [&] { return !item.events.empty() || DoneLocked(index); });
            if (item.events.empty()) {
                break;
            }
            std::deque<TEvent> events;
            events.swap(item.events);
            ReleaseHeldLocked(index);
            lock.unlock();
            for (const TEvent& event : events) {
                replay(event);
            }
            lock.lock();
        }
        PassHeadLocked(index);
        return std::move(item.result);
    }

private:
    struct TItem {
        std::deque<TEvent> events;
        TResult result{};
    };

    void ForgetLocked(size_t index) override {
        items_[index].events.clear();
        items_[index].result = TResult{};
    }

    std::vector<TItem> items_;
};

} // namespace bk
