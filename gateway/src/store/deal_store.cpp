/*
 * Reads and writes deal results through one borrowed connection. Each negotiation gets at most one
 * result row, which starts as 'pending_confirm'. A seller's results are listed by joining through
 * negotiations, sellers and products. A result can be checked to belong to a seller's user before
 * confirm stamps it 'confirmed'.
 */
#include "store/deal_store.hpp"

namespace tessam::store {

// OR IGNORE skips the row without error when a table constraint rejects it, so a repeat call keeps
// the first row and its created_at.
void DealStore::registerResult(std::int64_t negotiationId, std::int64_t at) {
    c_.prepare("INSERT OR IGNORE INTO deal_results(negotiation_id, status, created_at) VALUES (?, "
               "'pending_confirm', ?)")
        .bind(1, negotiationId)
        .bind(2, at)
        .run();
}

std::vector<DealResultRecord> DealStore::resultsOfSeller(std::int64_t userId) {
    // The scalar subquery picks the buyer's own rating of that negotiation and gives NULL when
    // there is none, so buyerRating stays empty.
    auto st = c_.prepare(
        "SELECT d.id, d.status, d.negotiation_id, n.buyer_id, n.quantity, n.opening_price, n.seed, "
        "p.lead_time_days, (SELECT score FROM ratings r WHERE r.negotiation_id = n.id AND "
        "r.user_id = n.buyer_id) FROM deal_results d JOIN negotiations n ON n.id = "
        "d.negotiation_id JOIN sellers s ON s.id = n.seller_id JOIN products p ON p.id = "
        "n.product_id WHERE s.user_id = ? ORDER BY d.id DESC");
    st.bind(1, userId);
    std::vector<DealResultRecord> out;
    while (st.step())
        out.push_back({st.int64(0), st.text(1), st.int64(2), st.int64(3), st.int64(4), st.real(5),
                       st.int64(6), st.optInt64(7), st.optInt64(8)});
    return out;
}

// True only when a row comes back, that is, the result exists and its negotiation's seller is
// owned by userId; an unknown id and another seller's result both give false.
bool DealStore::resultOfSeller(std::int64_t id, std::int64_t userId) {
    auto st = c_.prepare("SELECT 1 FROM deal_results d JOIN negotiations n ON n.id = "
                         "d.negotiation_id JOIN sellers s ON s.id = n.seller_id WHERE d.id = ? "
                         "AND s.user_id = ?");
    st.bind(1, id).bind(2, userId);
    return st.step();
}

void DealStore::confirm(std::int64_t id, std::int64_t at) {
    c_.prepare("UPDATE deal_results SET status = 'confirmed', confirmed_at = ? WHERE id = ?")
        .bind(1, at)
        .bind(2, id)
        .run();
}

} // namespace tessam::store
