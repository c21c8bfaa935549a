// What every route shares for one running gateway.
#pragma once

#include "auth/throttle.hpp"
#include "market/clock.hpp"
#include "services/env.hpp"
#include "store/database.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessam::http {

struct Settings {
    std::string dbPath = ":memory:";
    std::vector<std::string> corsOrigins;
    bool testClock = false;               // enables POST /test/clock
    std::size_t maxBodyBytes = 12u << 20; // a photo in base64 fits; anything larger is a 413
    std::int64_t tokenTtlSeconds = 7 * 24 * 3600;
    bool pngTextRecognizer = false; // reads a PNG's "tessam:text" chunk as what the picture shows
    // Connections served at once; each holds a worker thread while it is open, idle or slow, so
    // there are enough for the interface, a load test of 50 clients and a crowd of slow or idle
    // connections beside them (threads are cheap; the gate bounds the work done at once).
    std::size_t workers = 256;
    // Requests handled at once, the rest queue in arrival order; 0: two per core (at least four).
    std::size_t concurrentRequests = 0;
    // Password hashes computed at once (each takes 64 MiB), the rest queue; 0: one per two cores,
    // from one to four.
    std::size_t concurrentHashes = 0;
    // A request's head must arrive within headTimeoutMs and its body within bodyTimeoutMs, however
    // slowly the client sends; readTimeoutMs is the longest pause allowed between two reads.
    std::int64_t headTimeoutMs = 10000;
    std::int64_t bodyTimeoutMs = 30000;
    std::int64_t readTimeoutMs = 5000;
};

std::vector<std::string> defaultCorsOrigins(const std::string& appOrigin);

struct Context {
    // Opens and migrates the database; throws std::runtime_error when it cannot.
    explicit Context(Settings s);
    Settings settings;
    store::Database db;
    market::Clock clock;
    std::string jwtSecret;
    // Failed sign-ins per account and per client address.
    auth::Throttle accountFailures{auth::Throttle::Policy{5}};
    auth::Throttle clientFailures{auth::Throttle::Policy{20}};
    services::Memos memos;

    services::Env env() {
        return {db, clock, jwtSecret, settings.tokenTtlSeconds, settings.pngTextRecognizer, &memos};
    }
};

} // namespace tessam::http
