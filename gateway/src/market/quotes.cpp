#include "market/quotes.hpp"

#include "market/random.hpp"

#include <algorithm>
#include <cmath>

namespace tessam::market {

PlannedQuote planQuote(std::uint64_t inquirySeed, int index, std::int64_t createdAtMs,
                       int ttlSeconds, const ProductTerms& terms) {
    const auto seed = mix(inquirySeed, static_cast<std::uint64_t>(index) + 1);
    PlannedQuote q;
    q.responds = unit(seed, 1) < kResponseRate;
    // The first answers come within seconds; the last just before the time-to-live runs out.
    const double share = 0.03 + 0.9 * std::pow(unit(seed, 2), 1.6);
    q.arrivesAtMs = createdAtMs + static_cast<std::int64_t>(share * ttlSeconds * 1000.0);
    const double low = std::max(0.01, terms.priceMin);
    const double high = std::max(low, terms.priceMax);
    q.unitPrice = std::round((low + (high - low) * unit(seed, 3)) * 100.0) / 100.0;
    q.moq = std::max(1, static_cast<int>(std::lround(terms.moq * (0.8 + 0.4 * unit(seed, 4)))));
    q.leadDays = std::max(1, terms.leadDays + static_cast<int>(unit(seed, 5) * 7) - 3);
    q.validityHours = 24 * (1 + static_cast<int>(unit(seed, 6) * 7));
    return q;
}

} // namespace tessam::market
