// What every service works with: the database, the market's clock and the gateway's settings
// that change rules (token lifetime, the picture recogniser).
#pragma once

#include "market/clock.hpp"
#include "store/database.hpp"

#include <cstdint>
#include <string>

namespace tessam::services {

struct Env {
    store::Database& db;
    market::Clock& clock;
    const std::string& tokenSecret;
    std::int64_t tokenTtlSeconds = 7 * 24 * 3600;
    bool pngTextRecognizer = false;
};

struct User {
    std::int64_t id = 0;
    std::string role; // "buyer" or "seller"
    std::string email;
    std::string companyName;
    std::string contactName;
};

} // namespace tessam::services
