// Slows down repeated failures of one key (an account, a client address): after `freeFailures`
// failures in a row each further attempt must wait, twice as long after every new failure. Time
// comes from the caller, so the gateway's settable clock drives it and tests need not wait.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tessam::auth {

class Throttle {
public:
    struct Policy {
        int freeFailures = 5;
        std::int64_t firstDelayMs = 1000;
        std::int64_t maxDelayMs = 15 * 60 * 1000;
        // Failures older than this are forgotten.
        std::int64_t memoryMs = 60 * 60 * 1000;
    };
    explicit Throttle(Policy policy) : policy_(policy) {}
    Throttle(const Throttle&) = delete;
    Throttle& operator=(const Throttle&) = delete;

    // Milliseconds the key must still wait before its next attempt, 0 when it may go ahead.
    std::int64_t waitMs(const std::string& key, std::int64_t nowMs);
    void failed(const std::string& key, std::int64_t nowMs);
    void succeeded(const std::string& key);

private:
    struct Entry {
        int failures = 0;
        std::int64_t lastMs = 0;
        std::int64_t blockedUntilMs = 0;
    };
    void forgetOld(std::int64_t nowMs);
    Policy policy_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace tessam::auth
