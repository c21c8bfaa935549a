// When and how each asked supplier answers an inquiry: decided once from the inquiry's seed, then
// read against the clock, so quotes "arrive" without any background work.
#pragma once

#include <cstdint>
#include <optional>

namespace tessam::market {

struct ProductTerms {
    double priceMin = 0;
    double priceMax = 0;
    int moq = 1;
    int leadDays = 15;
};

struct PlannedQuote {
    bool responds = false; // some suppliers let the inquiry lapse
    std::int64_t arrivesAtMs = 0;
    double unitPrice = 0;
    int moq = 1;
    int leadDays = 15;
    int validityHours = 72;
};

// index is the supplier's place in the fan-out, so every supplier of one inquiry differs. The
// leading supplier (the best-matching one whose agent answers by itself) always answers, within
// kLeadMaxMs; the others from kOthersFromMs on, early answers likelier, all before the
// time-to-live ends.
PlannedQuote planQuote(std::uint64_t inquirySeed, int index, std::int64_t createdAtMs,
                       int ttlSeconds, const ProductTerms& terms, bool leads = false);

constexpr std::int64_t kLeadMinMs = 1000;
constexpr std::int64_t kLeadMaxMs = 3000;
constexpr std::int64_t kOthersFromMs = 2000;

// Share of asked suppliers that answer at all.
constexpr double kResponseRate = 0.85;

} // namespace tessam::market
