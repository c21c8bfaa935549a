// Deal results on the seller's side: a locked negotiation becomes a result the seller's agent
// registers and the seller confirms.
#pragma once

#include "services/env.hpp"
#include "services/result.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tessam::services {

// The band a deal's amount falls in: "under_1k", "1k_10k", "10k_100k", "100k_1m", "over_1m".
std::string amountBand(double amount);
// A 1-5 star rating as the word the workbench shows.
std::string ratingWord(int score);

struct DealResult {
    std::int64_t id = 0;
    std::string status;
    std::int64_t negotiationId = 0;
    std::int64_t counterpartyId = 0;
    std::string amountRange;
    std::optional<std::string> performanceRating; // the buyer's rating, once given
    std::optional<std::int64_t> leadDays;
    std::string evidenceHash;
    std::int64_t registrarId = 0;
};

// Registers the seller's newly locked negotiations first, so the list is never behind the board.
Result<std::vector<DealResult>> dealResults(const Env& env, const User& user);
// 404 for a result that is not the seller's.
Status confirmDealResult(const Env& env, const User& user, std::int64_t id);

} // namespace tessam::services
