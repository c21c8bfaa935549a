// Lets a fixed number of requests run at once and the rest wait their turn in arrival order.
//
// Every keep-alive connection has a worker thread of its own, so under load there are far more
// runnable threads than cores; left alone, the scheduler time-slices them all and a request that
// needs a little more time than another waits through many rounds (tail latency of seconds while
// the mean is milliseconds). Admitting a couple of requests per core, first come first served,
// keeps the wait of every request proportional to the queue ahead of it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace tessam::http {

class Gate {
public:
    explicit Gate(std::size_t capacity) : free_(capacity == 0 ? 1 : capacity) {}
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    void enter();
    void leave();
    std::size_t waiting();

    // Holds a place for the length of one request.
    class Pass {
    public:
        explicit Pass(Gate& g) : g_(g) { g_.enter(); }
        ~Pass() { g_.leave(); }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        Gate& g_;
    };

private:
    struct Waiter {
        std::condition_variable cv;
        bool admitted = false;
    };
    std::mutex mutex_;
    std::size_t free_;
    std::deque<Waiter*> queue_;
};

} // namespace tessam::http
