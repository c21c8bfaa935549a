// The inquiry's market report: statistics over the quotes that have arrived, the three match
// tiers, provenance, and the advisor's reading of it all in Chinese or English.
#pragma once

#include "market/preference.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tessam::market {

struct ArrivedQuote {
    std::int64_t quoteId = 0;
    std::int64_t productId = 0;
    std::string supplier;
    double unitPrice = 0;
    int moq = 0;
    int leadDays = 0;
    double matchScore = 0;    // 0..1
    std::optional<int> trust; // 0..100; real suppliers have none until they trade
    bool synthetic = true;
};

struct ReportInput {
    std::string status; // "quoting" or "closed"
    int fanout = 0;
    int pending = 0;
    int scanned = 0; // products in the market
    int matched = 0; // products that matched the text
    int realSellers = 0;
    bool zh = true;
    Weights weights = weightsForSlider(50); // the buyer's stance, for the best overall candidates
    std::vector<ArrivedQuote> quotes;
};

// How many candidates a report recommends and a lock starts negotiating with.
constexpr std::size_t kCandidates = 5;

struct Pick {
    std::size_t index = 0; // into the quotes
    std::string role;      // "best_price", "most_trusted", "fastest", "best_value"
};

// Quotes of distinct suppliers: the cheapest, the most trusted and the fastest among the closely matching
// quotes (match 0.5 and above, or all quotes when none is that close), then the best by the
// buyer's weights over all quotes, up to n.
std::vector<Pick> pickCandidates(const std::vector<ArrivedQuote>& quotes, const Weights& w,
                                 std::size_t n = kCandidates);

std::optional<double> median(std::vector<double> values);
// Equal-width buckets between min and max; one bucket when all prices agree.
nlohmann::json priceDistribution(const std::vector<double>& prices, int buckets);
nlohmann::json buildReport(const ReportInput& in);

} // namespace tessam::market
