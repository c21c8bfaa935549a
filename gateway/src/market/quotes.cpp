#include "market/quotes.hpp"

#include "market/random.hpp"

#include <algorithm>
#include <cmath>

namespace tessam::market {

PlannedQuote planQuote(std::uint64_t inquirySeed, int index, std::int64_t createdAtMs,
                       int ttlSeconds, const ProductTerms& terms, bool leads) {
    const auto seed = mix(inquirySeed, static_cast<std::uint64_t>(index) + 1);
    PlannedQuote q;
    // A buyer polls every few seconds and reads the report from the first priced quote on, so
    // one supplier answers at once whatever the time-to-live; the rest spread out over it, the
    // last just before it runs out.
    const double ttlMs = ttlSeconds * 1000.0;
    if (leads) {
        q.responds = true;
        const double span = std::min<double>(kLeadMaxMs - kLeadMinMs, ttlMs * 0.5);
        q.arrivesAtMs = createdAtMs + kLeadMinMs + static_cast<std::int64_t>(span * unit(seed, 2));
    } else {
        q.responds = unit(seed, 1) < kResponseRate;
        const double from = std::min<double>(kOthersFromMs, ttlMs * 0.2);
        const double span = ttlMs * 0.95 - from;
        q.arrivesAtMs =
            createdAtMs + static_cast<std::int64_t>(from + span * std::pow(unit(seed, 2), 1.6));
    }
    const double low = std::max(0.01, terms.priceMin);
    const double high = std::max(low, terms.priceMax);
    q.unitPrice = std::round((low + (high - low) * unit(seed, 3)) * 100.0) / 100.0;
    q.moq = std::max(1, static_cast<int>(std::lround(terms.moq * (0.8 + 0.4 * unit(seed, 4)))));
    q.leadDays = std::max(1, terms.leadDays + static_cast<int>(unit(seed, 5) * 7) - 3);
    q.validityHours = 24 * (1 + static_cast<int>(unit(seed, 6) * 7));
    return q;
}

} // namespace tessam::market
