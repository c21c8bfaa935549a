/*
 * Tests for Gate, which admits up to its capacity at once: enter() takes a place or queues the
 * caller, leave() gives one back, and waiting() reports how many callers are queued. The tests
 * check that queued callers get in strictly in arrival order, and that every place can be reused
 * once it is given back.
 */
#include "http/gate.hpp"

#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using tessam::http::Gate;

namespace {
// Spins until n callers are queued, so a test knows a thread is blocked before it starts the next
// one; without this the scheduler, not the loop, would decide the order.
void waitUntilQueued(Gate& gate, std::size_t n) {
    while (gate.waiting() < n)
        std::this_thread::yield();
}
} // namespace

TEST(Gate, WaitersAreAdmittedInArrivalOrder) {
    Gate gate(1);
    gate.enter();
    std::mutex m;
    std::vector<int> order;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&, i] {
            Gate::Pass pass(gate);
            std::lock_guard lock(m);
            order.push_back(i);
        });
        waitUntilQueued(gate, static_cast<std::size_t>(i) + 1); // i is queued before i + 1 starts
    }
    {
        std::lock_guard lock(m);
        EXPECT_TRUE(order.empty()); // nobody overtook the holder
    }
    // Only this one leave() is called, so each Gate::Pass must hand its place on when it goes out
    // of scope, or the later waiters would never finish and the joins would hang.
    gate.leave();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(Gate, AdmitsUpToItsCapacityAtOnceAndGetsEveryPlaceBack) {
    Gate gate(2);
    gate.enter();
    gate.enter();
    EXPECT_EQ(gate.waiting(), 0u);
    bool admitted = false;
    std::thread third([&] {
        gate.enter();
        admitted = true;
        gate.leave();
    });
    // Waiting until the third thread is queued proves that leave() really admits a waiter, rather
    // than the thread finding a free place on arrival.
    waitUntilQueued(gate, 1);
    gate.leave();
    third.join();
    EXPECT_TRUE(admitted);
    gate.leave();
    // Both places are free again: two enter without waiting.
    gate.enter();
    gate.enter();
    EXPECT_EQ(gate.waiting(), 0u);
}
