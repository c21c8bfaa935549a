// What every service works with: the database, the market's clock, the gateway's settings that
// change rules (token lifetime, the picture recogniser) and the answers kept between requests.
#pragma once

#include "market/clock.hpp"
#include "services/memo.hpp"
#include "store/database.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace tessam::services {

struct User {
    std::int64_t id = 0;
    std::string role; // "buyer" or "seller"
    std::string email;
    std::string companyName;
    std::string contactName;
};

// Products on the market and registered sellers, as every report counts them.
struct CatalogueCounts {
    std::int64_t products = 0, realSellers = 0;
    store::ChangeLog::Stamp stamp; // what they were read from
};

// One gateway's kept answers (see memo.hpp). Reports and accounts are kept per token and per
// reader, so the bounds are far above the clients a gateway serves at once.
struct Memos {
    Memo<User> users{4096};                                 // by bearer token
    Memo<std::shared_ptr<const std::string>> reports{2048}; // JSON by reader, inquiry, language
    Memo<CatalogueCounts> catalogueCounts{1};
};

struct Env {
    store::Database& db;
    market::Clock& clock;
    const std::string& tokenSecret;
    std::int64_t tokenTtlSeconds = 7 * 24 * 3600;
    bool pngTextRecognizer = false;
    // Null where nothing is kept between calls (tools and benches that call services directly).
    Memos* memos = nullptr;
};

} // namespace tessam::services
