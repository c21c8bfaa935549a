/*
 * Tracks failures per key in one mutex-guarded map. failed() counts a failure and sets the time
 * the key is blocked until, waitMs() reads how much of that block is left, and succeeded() drops
 * the key. A sweep inside failed() removes stale, unblocked keys once the map holds kSweepAt of
 * them.
 */
#include "auth/throttle.hpp"

#include <algorithm>

namespace tessam::auth {

namespace {
// Past this many keys the memory is swept, so guessing with ever new names cannot grow it freely.
constexpr std::size_t kSweepAt = 10000;
} // namespace

std::int64_t Throttle::waitMs(const std::string& key, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
    return std::max<std::int64_t>(0, it->second.blockedUntilMs - nowMs);
}

void Throttle::failed(const std::string& key, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (entries_.size() >= kSweepAt) forgetOld(nowMs);
    auto& e = entries_[key];
    if (e.failures > 0 && nowMs - e.lastMs >= policy_.memoryMs) e = Entry{};
    ++e.failures;
    e.lastMs = nowMs;
    const int over = e.failures - policy_.freeFailures;
    if (over < 0) return;
    std::int64_t delay = policy_.firstDelayMs;
    // With the default policy the 5th failure in a row gives over 0 and 1000 ms, the 6th 2000 ms,
    // the 7th 4000 ms, and so on until the 15-minute cap is reached.
    for (int i = 0; i < over && delay < policy_.maxDelayMs; ++i)
        delay *= 2;
    e.blockedUntilMs = nowMs + std::min(delay, policy_.maxDelayMs);
}

void Throttle::succeeded(const std::string& key) {
    std::lock_guard lock(mutex_);
    entries_.erase(key);
}

void Throttle::forgetOld(std::int64_t nowMs) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (nowMs - it->second.lastMs >= policy_.memoryMs && it->second.blockedUntilMs <= nowMs)
            it = entries_.erase(it);
        else
            ++it;
    }
}

} // namespace tessam::auth
