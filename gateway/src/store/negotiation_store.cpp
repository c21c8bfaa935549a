#include "store/negotiation_store.hpp"

namespace tessam::store {

namespace {
constexpr const char* kSelectNegotiation =
    "SELECT n.id, n.buyer_id, n.seller_id, s.user_id, n.purchase_request_id, s.name, "
    "s.contact_name, s.phone, s.email, s.wechat, s.city, s.iso2, s.lat, s.lng, p.title_zh, "
    "p.title_en, n.procurement_text, n.quantity, n.currency, n.match_score, n.contact_revealed_by, "
    "n.opening_price, n.target_price, n.max_rounds, n.seed, n.started_at FROM negotiations n "
    "JOIN sellers s ON s.id = n.seller_id JOIN products p ON p.id = n.product_id ";

NegotiationRecord negotiationOf(Statement& st) {
    NegotiationRecord r;
    r.id = st.int64(0);
    r.buyerId = st.int64(1);
    r.sellerId = st.int64(2);
    r.sellerUserId = st.optInt64(3);
    r.purchaseRequestId = st.optInt64(4);
    r.sellerName = st.text(5);
    r.sellerContact = st.text(6);
    r.sellerPhone = st.text(7);
    r.sellerEmail = st.text(8);
    r.sellerWechat = st.text(9);
    r.city = st.text(10);
    r.iso2 = st.text(11);
    r.lat = st.real(12);
    r.lng = st.real(13);
    r.titleZh = st.text(14);
    r.titleEn = st.text(15);
    r.procurementText = st.text(16);
    r.quantity = st.int64(17);
    r.currency = st.text(18);
    r.matchScore = st.real(19);
    r.contactRevealedBy = st.optInt64(20);
    r.openingPrice = st.real(21);
    r.targetPrice = st.real(22);
    r.maxRounds = st.int64(23);
    r.seed = st.int64(24);
    r.startedAt = st.int64(25);
    return r;
}
} // namespace

std::optional<NegotiationRecord> NegotiationStore::byId(std::int64_t id) {
    auto st = c_.prepare(std::string(kSelectNegotiation) + "WHERE n.id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return negotiationOf(st);
}

std::vector<NegotiationRecord> NegotiationStore::ofUser(std::int64_t userId) {
    auto st = c_.prepare(std::string(kSelectNegotiation) +
                         "WHERE n.buyer_id = ?1 OR s.user_id = ?1 ORDER BY n.id");
    st.bind(1, userId);
    std::vector<NegotiationRecord> out;
    while (st.step())
        out.push_back(negotiationOf(st));
    return out;
}

std::int64_t NegotiationStore::add(const NewNegotiation& n) {
    c_.prepare("INSERT INTO negotiations(buyer_id, seller_id, product_id, purchase_request_id, "
               "procurement_text, quantity, currency, match_score, opening_price, target_price, "
               "max_rounds, seed, started_at) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)")
        .bind(1, n.buyerId)
        .bind(2, n.sellerId)
        .bind(3, n.productId)
        .bind(4, n.purchaseRequestId)
        .bind(5, n.procurementText)
        .bind(6, n.quantity)
        .bind(7, n.currency)
        .bind(8, n.matchScore)
        .bind(9, n.openingPrice)
        .bind(10, n.targetPrice)
        .bind(11, n.maxRounds)
        .bind(12, n.seed)
        .bind(13, n.startedAt)
        .run();
    return c_.lastInsertId();
}

void NegotiationStore::revealContact(std::int64_t id, std::int64_t byUserId) {
    c_.prepare("UPDATE negotiations SET contact_revealed_by = ? WHERE id = ?")
        .bind(1, byUserId)
        .bind(2, id)
        .run();
}

std::int64_t NegotiationStore::addMessage(std::int64_t negotiationId, const std::string& senderRole,
                                          std::int64_t userId, const std::string& content,
                                          std::int64_t at) {
    c_.prepare("INSERT INTO negotiation_messages(negotiation_id, sender_role, user_id, content, "
               "created_at) VALUES (?,?,?,?,?)")
        .bind(1, negotiationId)
        .bind(2, senderRole)
        .bind(3, userId)
        .bind(4, content)
        .bind(5, at)
        .run();
    return c_.lastInsertId();
}

std::vector<MessageRecord> NegotiationStore::messages(std::int64_t negotiationId) {
    auto st = c_.prepare("SELECT id, sender_role, content, created_at FROM negotiation_messages "
                         "WHERE negotiation_id = ? ORDER BY id");
    st.bind(1, negotiationId);
    std::vector<MessageRecord> out;
    while (st.step())
        out.push_back({st.int64(0), st.text(1), st.text(2), st.int64(3)});
    return out;
}

std::optional<ConfirmationRecord> NegotiationStore::latestConfirmation(std::int64_t negotiationId) {
    auto st = c_.prepare(
        "SELECT id, initiator_id, counterparty_id, status, summary, requested_at, confirmed_at, "
        "expires_at FROM human_confirmations WHERE negotiation_id = ? ORDER BY id DESC LIMIT 1");
    st.bind(1, negotiationId);
    if (!st.step()) return std::nullopt;
    return ConfirmationRecord{st.int64(0), st.int64(1), st.int64(2),    st.text(3),
                              st.text(4),  st.int64(5), st.optInt64(6), st.int64(7)};
}

void NegotiationStore::addConfirmation(std::int64_t negotiationId, const ConfirmationRecord& c) {
    c_.prepare("INSERT INTO human_confirmations(negotiation_id, initiator_id, counterparty_id, "
               "status, summary, requested_at, confirmed_at, expires_at) VALUES "
               "(?,?,?,?,?,?,?,?)")
        .bind(1, negotiationId)
        .bind(2, c.initiatorId)
        .bind(3, c.counterpartyId)
        .bind(4, c.status)
        .bind(5, c.summary)
        .bind(6, c.requestedAt)
        .bind(7, c.confirmedAt)
        .bind(8, c.expiresAt)
        .run();
}

void NegotiationStore::answerConfirmation(std::int64_t id, const std::string& status,
                                          std::int64_t at) {
    c_.prepare("UPDATE human_confirmations SET status = ?, confirmed_at = ? WHERE id = ?")
        .bind(1, status)
        .bind(2, at)
        .bind(3, id)
        .run();
}

std::int64_t NegotiationStore::pendingConfirmationsFor(std::int64_t negotiationId,
                                                       std::int64_t userId, std::int64_t now) {
    auto st = c_.prepare("SELECT COUNT(*) FROM human_confirmations WHERE negotiation_id = ? AND "
                         "counterparty_id = ? AND status = 'pending' AND expires_at > ?");
    st.bind(1, negotiationId).bind(2, userId).bind(3, now);
    st.step();
    return st.int64(0);
}

std::int64_t NegotiationStore::addContract(const NewContract& c) {
    c_.prepare("INSERT INTO contracts(negotiation_id, user_id, product_title, quantity, "
               "unit_price, currency, payment_terms, created_at) VALUES (?,?,?,?,?,?,?,?)")
        .bind(1, c.negotiationId)
        .bind(2, c.userId)
        .bind(3, c.productTitle)
        .bind(4, c.quantity)
        .bind(5, c.unitPrice)
        .bind(6, c.currency)
        .bind(7, c.paymentTerms)
        .bind(8, c.createdAt)
        .run();
    return c_.lastInsertId();
}

bool NegotiationStore::rated(std::int64_t negotiationId, std::int64_t userId) {
    auto st = c_.prepare("SELECT 1 FROM ratings WHERE negotiation_id = ? AND user_id = ?");
    st.bind(1, negotiationId).bind(2, userId);
    return st.step();
}

void NegotiationStore::addRating(std::int64_t negotiationId, std::int64_t userId,
                                 std::int64_t score, const std::optional<std::string>& comment,
                                 std::int64_t at) {
    c_.prepare("INSERT INTO ratings(negotiation_id, user_id, score, comment, created_at) VALUES "
               "(?,?,?,?,?)")
        .bind(1, negotiationId)
        .bind(2, userId)
        .bind(3, score)
        .bind(4, comment)
        .bind(5, at)
        .run();
}

std::int64_t NegotiationStore::behaviourSamples(std::int64_t userId) {
    auto st = c_.prepare("SELECT (SELECT COUNT(*) FROM ratings WHERE user_id = ?1) + (SELECT "
                         "COUNT(*) FROM negotiations WHERE buyer_id = ?1)");
    st.bind(1, userId);
    st.step();
    return st.int64(0);
}

std::vector<ChoiceRecord> NegotiationStore::choices(std::int64_t userId) {
    auto st = c_.prepare(
        "WITH mine AS (SELECT n.id, n.opening_price, n.started_at, n.procurement_text, "
        "n.contact_revealed_by, s.trust_score FROM negotiations n JOIN sellers s ON s.id = "
        "n.seller_id WHERE n.buyer_id = ?1), batches AS (SELECT started_at, procurement_text, "
        "MIN(opening_price) AS pmin, MAX(opening_price) AS pmax, MIN(trust_score) AS tmin, "
        "MAX(trust_score) AS tmax FROM mine GROUP BY started_at, procurement_text) SELECT "
        "m.opening_price, b.pmin, b.pmax, m.trust_score, COALESCE(b.tmin, 0), COALESCE(b.tmax, "
        "0), (m.contact_revealed_by IS NOT NULL OR EXISTS (SELECT 1 FROM contracts c WHERE "
        "c.negotiation_id = m.id) OR EXISTS (SELECT 1 FROM human_confirmations h WHERE "
        "h.negotiation_id = m.id) OR EXISTS (SELECT 1 FROM ratings r WHERE r.negotiation_id = "
        "m.id AND r.score >= 4)) FROM mine m JOIN batches b ON b.started_at = m.started_at AND "
        "b.procurement_text = m.procurement_text ORDER BY m.id");
    st.bind(1, userId);
    std::vector<ChoiceRecord> out;
    while (st.step())
        out.push_back({st.real(0), st.real(1), st.real(2), st.optInt64(3), st.int64(4),
                       st.int64(5), st.int64(6) != 0});
    return out;
}

} // namespace tessam::store
