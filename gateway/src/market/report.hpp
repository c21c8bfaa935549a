// The inquiry's market report: statistics over the quotes that have arrived, the three match
// tiers, provenance, and the advisor's reading of it all in Chinese or English.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tessam::market {

struct ArrivedQuote {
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
    std::vector<ArrivedQuote> quotes;
};

std::optional<double> median(std::vector<double> values);
// Equal-width buckets between min and max; one bucket when all prices agree.
nlohmann::json priceDistribution(const std::vector<double>& prices, int buckets);
nlohmann::json buildReport(const ReportInput& in);

} // namespace tessam::market
