// The work-ahead pool on its own: items handed over in order with their own events, items
// passed over given up, the head streaming past the budget, and stopping with workers waiting.
#include "zip/work_ahead_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bk {
namespace {

// A result that says when it is gone: a result of an item given up must not outlive it.
struct TTracked {
    std::shared_ptr<int> value;
};
using TPool = TWorkAheadPool<std::string, TTracked>;

// Waits, without a time limit of its own, until the flag is set (ctest ends a hung test).
void WaitFor(const std::atomic<bool>& flag) {
    while (!flag.load()) {
        std::this_thread::yield();
    }
}

TEST(WorkAheadPool, HandsEachItemOverInOrderWithItsOwnEvents) {
    constexpr size_t kItems = 40;
    TPool pool(kItems, 4, {2}); // few items ahead: workers wait for the head to move
    pool.Start([&pool] {
        pool.RunItems([&pool](size_t index) {
            for (int e = 0; e < 3; ++e) {
                pool.Post(index, std::to_string(index) + "." + std::to_string(e));
            }
            pool.Finish(index, {std::make_shared<int>(static_cast<int>(index) * 10)});
        });
    });
    ASSERT_TRUE(pool.HasWorkers());
    for (size_t i = 0; i < kItems; ++i) {
        std::vector<std::string> events;
        const auto result =
            pool.Take(i, true, [&events](const std::string& event) { events.push_back(event); });
        ASSERT_TRUE(result.has_value()) << i;
        EXPECT_EQ(*result->value, static_cast<int>(i) * 10);
        const std::string n = std::to_string(i);
        EXPECT_EQ(events, (std::vector<std::string>{n + ".0", n + ".1", n + ".2"}));
    }
}

TEST(WorkAheadPool, ItemsPassedOverAreGivenUpAndNeverRunLater) {
    std::atomic<bool> firstStarted{false};
    std::vector<std::atomic<bool>> ran(8);
    std::vector<std::weak_ptr<int>> results(8);
    TPool pool(8, 1);
    pool.Start([&] {
        pool.RunItems([&](size_t index) {
            ran[index] = true;
            auto result = std::make_shared<int>(static_cast<int>(index));
            results[index] = result;
            try {
                // Item 0 posts until it is given up; the others post once.
                do {
                    pool.Post(index, "event");
                    firstStarted = firstStarted || index == 0;
                } while (index == 0);
            } catch (const TWorkAheadStopped&) {
            }
            pool.Finish(index, {result});
        });
    });
    WaitFor(firstStarted);
    std::vector<std::string> events;
    const auto record = [&events](const std::string& event) { events.push_back(event); };

    const auto third = pool.Take(3, true, record);
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(*third->value, 3);
    EXPECT_EQ(events, std::vector<std::string>{"event"}); // none of item 0's
    EXPECT_FALSE(ran[1]);
    EXPECT_FALSE(ran[2]);
    EXPECT_TRUE(results[0].expired()); // its worker is past it: its result went with it

    // An item the calling thread cannot use is given up too; the next one comes as usual.
    EXPECT_FALSE(pool.Take(4, false, record).has_value());
    events.clear();
    const auto fifth = pool.Take(5, true, record);
    ASSERT_TRUE(fifth.has_value());
    EXPECT_EQ(*fifth->value, 5);
    EXPECT_EQ(events, std::vector<std::string>{"event"});
}

TEST(WorkAheadPool, TheHeadStreamsPastTheBudgetOthersWaitAtIt) {
    // Each item posts three blocks of 10 bytes; an item other than the head may hold 10.
    std::atomic<int> posted{0};
    TPool pool(2, 2, {32, 10, 100});
    pool.Start([&] {
        pool.RunItems([&](size_t index) {
            for (int e = 0; e < 3; ++e) {
                pool.Post(index, std::to_string(e), 10);
                ++posted;
            }
            pool.Finish(index, {std::make_shared<int>(0)});
        });
    });
    for (size_t i = 0; i < 2; ++i) {
        std::vector<std::string> events;
        ASSERT_TRUE(pool.Take(i, true, [&](const std::string& event) { events.push_back(event); })
                        .has_value());
        EXPECT_EQ(events, (std::vector<std::string>{"0", "1", "2"})) << i;
    }
    EXPECT_EQ(posted, 6);
    // The head's three blocks and the one block item 1 may hold ahead of it.
    EXPECT_LE(pool.PeakHeld(), 40);
}

TEST(WorkAheadPool, StoppingWakesWorkersWaitingForRoomAndForTheHead) {
    std::atomic<int> stopped{0};
    std::atomic<int> finished{0};
    std::atomic<bool> secondWaits{false};
    {
        // Item 1 holds its budget and waits for room; the one worker left waits for the head
        // to move (one item ahead each); nothing is ever taken.
        TPool pool(6, 2, {1, 10, 100});
        pool.Start([&] {
            pool.RunItems([&](size_t index) {
                try {
                    for (int e = 0; e < 3; ++e) {
                        secondWaits = secondWaits || (index == 1 && e == 1);
                        pool.Post(index, "block", 10);
                    }
                } catch (const TWorkAheadStopped&) {
                    ++stopped;
                }
                pool.Finish(index, {});
                ++finished;
            });
        });
        WaitFor(secondWaits);
        while (finished.load() < 1) { // item 0, the head, is never held up
            std::this_thread::yield();
        }
    }                       // stops: every worker wakes and goes
    EXPECT_EQ(stopped, 1);  // item 1, stopped while waiting for room
    EXPECT_EQ(finished, 2); // items 0 and 1: no worker ran ahead past the limit
}

} // namespace
} // namespace bk
