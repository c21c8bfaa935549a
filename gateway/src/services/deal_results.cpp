/*
 * Lists a seller's deal results and lets the seller confirm them. dealResults first registers a
 * result for each live negotiation where the user is the seller and the stage is "locked". It then
 * reads back every result of that seller with a banded amount, a rating word and an evidence hash,
 * all in one write transaction committed at the end.
 */
#include "services/deal_results.hpp"

#include "services/negotiations.hpp"
#include "store/deal_store.hpp"

#include <cstdio>
#include <cstring>
#include <sodium.h>

namespace tessam::services {

// Bands are closed at the bottom: an opening price of 2.5 times a quantity of 4000 gives 10000,
// which is "10k_100k".
std::string amountBand(double amount) {
    if (amount < 1'000) return "under_1k";
    if (amount < 10'000) return "1k_10k";
    if (amount < 100'000) return "10k_100k";
    if (amount < 1'000'000) return "100k_1m";
    return "over_1m";
}

// Any score above 5 reads as excellent; any score below 3, zero and negatives included, reads as
// poor.
std::string ratingWord(int score) {
    if (score >= 5) return "excellent";
    if (score == 4) return "good";
    if (score == 3) return "fair";
    return "poor";
}

namespace {
// The evidence of a registered result: the SHA-256 of the facts the result rests on, in a fixed
// text form, so either side can recompute it from the same record and see that nothing moved.
std::string evidenceHash(const store::DealResultRecord& d, std::int64_t sellerUserId) {
    // The facts are the record's ids, quantity, seed and the seller's user id, joined by '|' with
    // the price at four decimals. Changing this format, the field order or the prefix changes
    // every hash.
    char facts[256];
    std::snprintf(facts, sizeof facts, "tessam-deal-result/1|%lld|%lld|%lld|%lld|%lld|%.4f|%lld",
                  static_cast<long long>(d.id), static_cast<long long>(d.negotiationId),
                  static_cast<long long>(d.buyerId), static_cast<long long>(sellerUserId),
                  static_cast<long long>(d.quantity), d.openingPrice,
                  static_cast<long long>(d.seed));
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(facts),
                       std::strlen(facts));
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    // Returns the 32-byte digest as 64 hex characters.
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}
} // namespace

Result<std::vector<DealResult>> dealResults(const Env& env, const User& user) {
    return guarded("deal results", [&]() -> Result<std::vector<DealResult>> {
        const auto now = env.clock.nowMs();
        auto w = env.db.write();
        store::DealStore deals(*w);
        for (const auto& live : liveNegotiations(*w, user, now)) {
            // Negotiations with no seller user, or with another seller, are skipped.
            if (!live.row.sellerUserId || *live.row.sellerUserId != user.id) continue;
            if (live.state.stage != "locked") continue;
            // The registration time is the negotiation's settled time, or now if none is recorded.
            deals.registerResult(live.row.id, live.state.settledAtMs.value_or(now));
        }
        std::vector<DealResult> out;
        for (const auto& d : deals.resultsOfSeller(user.id))
            out.push_back({d.id, d.status, d.negotiationId, d.buyerId,
                           amountBand(d.openingPrice * static_cast<double>(d.quantity)),
                           d.buyerRating
                               ? std::optional(ratingWord(static_cast<int>(*d.buyerRating)))
                               : std::nullopt,
                           d.leadDays, evidenceHash(d, user.id),
                           // The seller's own agent registers the result; the seller confirms it.
                           user.id});
        // The commit comes after the read, so registration and listing happen in one transaction.
        w.commit();
        return out;
    });
}

Status confirmDealResult(const Env& env, const User& user, std::int64_t id) {
    return guarded("confirm deal result", [&]() -> Status {
        auto w = env.db.write();
        store::DealStore deals(*w);
        // A result belonging to another seller is reported exactly like an unknown id.
        if (!deals.resultOfSeller(id, user.id)) return notFound("Deal result not found");
        deals.confirm(id, env.clock.nowMs());
        w.commit();
        return Done{};
    });
}

} // namespace tessam::services
