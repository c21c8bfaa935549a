// The one source of time for the market. Tests and demos may pin or advance it; everything
// time-driven (quotes arriving, rounds advancing, deadlines) reads it here.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace tessam::market {

class Clock {
public:
    // Milliseconds since 1970.
    std::int64_t nowMs() const {
        const auto pinned = pinnedMs_.load();
        if (pinned >= 0) return pinned;
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count() +
               offsetMs_.load();
    }
    std::int64_t nowSeconds() const { return nowMs() / 1000; }

    void pin(std::int64_t ms) { pinnedMs_ = ms; }
    void advance(std::int64_t ms) {
        if (pinnedMs_.load() >= 0)
            pinnedMs_ += ms;
        else
            offsetMs_ += ms;
    }

private:
    std::atomic<std::int64_t> pinnedMs_{-1};
    std::atomic<std::int64_t> offsetMs_{0};
};

} // namespace tessam::market
