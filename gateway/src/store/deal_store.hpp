// Deal results: a seller's locked negotiations, registered by its agent and confirmed by the
// seller.
#pragma once

#include "store/sqlite.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessam::store {

struct DealResultRecord {
    std::int64_t id = 0;
    std::string status;
    std::int64_t negotiationId = 0;
    std::int64_t buyerId = 0;
    std::int64_t quantity = 0;
    double openingPrice = 0;
    std::int64_t seed = 0;
    std::optional<std::int64_t> leadDays;
    std::optional<std::int64_t> buyerRating;
};

class DealStore {
public:
    explicit DealStore(Connection& c) : c_(c) {}

    // Registers the negotiation's result unless it already has one.
    void registerResult(std::int64_t negotiationId, std::int64_t at);
    // The results of the seller behind the user, newest first.
    std::vector<DealResultRecord> resultsOfSeller(std::int64_t userId);
    bool resultOfSeller(std::int64_t id, std::int64_t userId);
    void confirm(std::int64_t id, std::int64_t at);

private:
    Connection& c_;
};

} // namespace tessam::store
