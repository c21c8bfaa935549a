/*
 * Persists negotiations with their seller, product and buyer details, their precomputed plan,
 * messages, human confirmations, contracts and ratings. Full rows come from one wide SELECT whose
 * column positions negotiationOf reads one by one, so the two must change together. A user's
 * negotiations are the ones bought by the user or sold by the seller row the user owns. The paging
 * and progress queries split this into two index-led halves and drop, from the seller half, what
 * the user also bought, so that no negotiation counts twice. add inserts the row and then writes
 * its plan through savePlan.
 */
#include "store/negotiation_store.hpp"

#include <algorithm>
#include <functional>

namespace tessam::store {

namespace {
// The joins are inner, so a negotiation whose seller, product or buyer user row is missing is not
// returned. COALESCE turns an unset outcome and unset plan numbers into '' and 0 before
// negotiationOf reads them.
constexpr const char* kSelectNegotiation =
    "SELECT n.id, n.buyer_id, n.seller_id, s.user_id, n.purchase_request_id, s.name, "
    "s.contact_name, s.phone, s.email, s.wechat, s.city, s.iso2, s.lat, s.lng, p.title_zh, "
    "p.title_en, n.procurement_text, n.quantity, n.currency, n.match_score, n.contact_revealed_by, "
    "n.opening_price, n.target_price, n.max_rounds, n.seed, n.started_at, u.company_name, p.moq, "
    "p.lead_time_days, s.agent_status, n.planned, n.began_at, n.releases_at, n.settles_at, "
    "COALESCE(n.outcome, ''), COALESCE(n.seller_floor, 0), COALESCE(n.seller_step_pct, 0), "
    "COALESCE(n.buyer_limit, 0), COALESCE(n.buyer_step_pct, 0), COALESCE(n.auto_accept_pct, 0), "
    "COALESCE(n.reply_timeout_ms, 0), n.stall_reason FROM negotiations n JOIN sellers s ON s.id = "
    "n.seller_id JOIN products p ON p.id = n.product_id JOIN users u ON u.id = n.buyer_id ";
// Negotiations the user takes part in: as buyer, or as the seller behind a store. Written as one
// OR of two indexed columns so SQLite reads both indexes instead of the whole table.
constexpr const char* kOfUser =
    "WHERE (n.buyer_id = ?1 OR n.seller_id = (SELECT id FROM sellers WHERE user_id = ?1)) ";

// Indexes 0..41 follow kSelectNegotiation's column order. The seller's user, the purchase request,
// the contact revealer, the product MOQ and lead time, and the three plan times are read as
// optional.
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
    r.buyerCompany = st.text(26);
    r.productMoq = st.optInt64(27);
    r.productLeadDays = st.optInt64(28);
    r.sellerAgentStatus = st.text(29);
    r.planned = st.int64(30) != 0;
    r.plan.beganAt = st.optInt64(31);
    r.plan.releasesAt = st.optInt64(32);
    r.plan.settlesAt = st.optInt64(33);
    r.plan.outcome = st.text(34);
    r.plan.sellerFloor = st.real(35);
    r.plan.sellerStepPct = st.real(36);
    r.plan.buyerLimit = st.real(37);
    r.plan.buyerStepPct = st.real(38);
    r.plan.autoAcceptPct = st.real(39);
    r.plan.replyTimeoutMs = st.int64(40);
    r.plan.stallReason = st.text(41);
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
    // The single OR filter returns each negotiation once, even when the user is both its buyer and
    // its seller; rows come oldest id first.
    auto st = c_.prepare(std::string(kSelectNegotiation) + kOfUser + "ORDER BY n.id");
    st.bind(1, userId);
    std::vector<NegotiationRecord> out;
    while (st.step())
        out.push_back(negotiationOf(st));
    return out;
}

std::vector<NegotiationRecord> NegotiationStore::pageOfUser(std::int64_t userId, int limit,
                                                            int offset) {
    // The page's ids first, each side newest first along its own index (the planner would rather
    // sort the whole side through a wider index), so a page reads about `limit + offset` index
    // entries however many negotiations the user has; then the rows of the page alone.
    const int wanted = limit + offset;
    std::vector<std::int64_t> ids;
    // The seller half leaves out negotiations the user also bought, so one where the user sits on
    // both sides is listed once. SQLite rejects the statement if an index named by INDEXED BY does
    // not exist.
    for (const char* select :
         {"SELECT id FROM negotiations INDEXED BY negotiations_buyer WHERE buyer_id = ?1 ORDER BY "
          "id DESC LIMIT ?2",
          "SELECT id FROM negotiations INDEXED BY negotiations_seller WHERE seller_id = (SELECT id "
          "FROM sellers WHERE user_id = ?1) AND buyer_id <> ?1 ORDER BY id DESC LIMIT ?2"}) {
        auto st = c_.prepare(select);
        st.bind(1, userId).bind(2, wanted);
        while (st.step())
            ids.push_back(st.int64(0));
    }
    // Each half already holds its own newest wanted ids, so the overall newest wanted ids are
    // among them, and positions offset to wanted - 1 of the merged list form the page. Example:
    // limit 10, offset 20 reads up to 30 ids per side, sorts up to 60 and keeps positions 20 to
    // 29.
    std::sort(ids.begin(), ids.end(), std::greater<>());
    std::vector<NegotiationRecord> rows;
    // An offset past the end gives an empty page. An id that byId cannot turn into a row is
    // skipped, so the page can be shorter than limit.
    for (int i = offset; i < static_cast<int>(ids.size()) && i < wanted; ++i)
        if (auto r = byId(ids[static_cast<std::size_t>(i)])) rows.push_back(std::move(*r));
    return rows;
}

Progress NegotiationStore::progress(std::int64_t userId, std::int64_t now) {
    // Both halves are answered from the progress indexes alone.
    auto st = c_.prepare(
        "SELECT COUNT(*), COALESCE(SUM(began_at IS NULL OR began_at + 10000 > ?2), 0), "
        "COALESCE(SUM(outcome = 'locked' AND settles_at <= ?2), 0), "
        "COALESCE(SUM(outcome = 'terminated' AND settles_at <= ?2), 0) FROM (SELECT began_at, "
        "outcome, settles_at FROM negotiations WHERE buyer_id = ?1 UNION ALL SELECT began_at, "
        "outcome, settles_at FROM negotiations WHERE seller_id = (SELECT id FROM sellers WHERE "
        "user_id = ?1) AND buyer_id <> ?1)");
    // The UNION ALL halves hold no duplicates because the seller half excludes the user's own
    // purchases. Per row the query counts: every row; rows still running while began_at is NULL or
    // now < began_at + 10000; rows locked and settled by now; rows terminated and settled by now.
    // A comparison on a NULL settles_at is NULL, which SUM skips, and COALESCE gives 0 for a user
    // with no negotiations.
    st.bind(1, userId).bind(2, now);
    st.step();
    return {st.int64(0), st.int64(1), st.int64(2), st.int64(3)};
}

bool NegotiationStore::hasUnplanned(std::int64_t userId) {
    // A planned row always has its start, so the progress indexes answer this on their own.
    auto st = c_.prepare(
        "SELECT EXISTS (SELECT 1 FROM negotiations WHERE buyer_id = ?1 AND outcome IS NULL AND "
        "settles_at IS NULL AND began_at IS NULL) OR EXISTS (SELECT 1 FROM negotiations WHERE "
        "seller_id = (SELECT id FROM sellers WHERE user_id = ?1) AND outcome IS NULL AND "
        "settles_at IS NULL AND began_at IS NULL)");
    // Each EXISTS stops at its first match. A user with no seller row leaves the second half
    // empty. A row that already has an outcome or a settles_at is not counted here, even if
    // began_at is NULL.
    st.bind(1, userId);
    st.step();
    return st.int64(0) != 0;
}

// Full rows of the user's negotiations whose began_at is still NULL, oldest first, through the
// same OR filter as ofUser.
std::vector<NegotiationRecord> NegotiationStore::unplannedOfUser(std::int64_t userId) {
    auto st = c_.prepare(std::string(kSelectNegotiation) + kOfUser +
                         "AND n.began_at IS NULL ORDER BY n.id");
    st.bind(1, userId);
    std::vector<NegotiationRecord> out;
    while (st.step())
        out.push_back(negotiationOf(st));
    return out;
}

void NegotiationStore::savePlan(std::int64_t id, const PlanColumns& p) {
    // Always sets planned to 1. An empty outcome is written as NULL, which the select's COALESCE
    // reads back as '', so a plan without an outcome reads back unchanged.
    c_.prepare(
          "UPDATE negotiations SET planned = 1, began_at = ?, releases_at = ?, settles_at = ?, "
          "outcome = ?, seller_floor = ?, seller_step_pct = ?, buyer_limit = ?, "
          "buyer_step_pct = ?, auto_accept_pct = ?, reply_timeout_ms = ?, stall_reason = ? "
          "WHERE id = ?")
        .bind(1, p.beganAt)
        .bind(2, p.releasesAt)
        .bind(3, p.settlesAt)
        .bind(4, p.outcome.empty() ? std::optional<std::string>() : p.outcome)
        .bind(5, p.sellerFloor)
        .bind(6, p.sellerStepPct)
        .bind(7, p.buyerLimit)
        .bind(8, p.buyerStepPct)
        .bind(9, p.autoAcceptPct)
        .bind(10, p.replyTimeoutMs)
        .bind(11, p.stallReason)
        .bind(12, id)
        .run();
}

std::vector<std::int64_t> NegotiationStore::busyUntil(std::int64_t buyerId, std::int64_t now,
                                                      int limit) {
    // Only releases strictly after now, latest first, so the first value is the latest
    // releases_at; at most limit values come back.
    auto st = c_.prepare("SELECT releases_at FROM negotiations WHERE buyer_id = ? AND releases_at "
                         "> ? ORDER BY releases_at DESC LIMIT ?");
    st.bind(1, buyerId).bind(2, now).bind(3, limit);
    std::vector<std::int64_t> out;
    while (st.step())
        out.push_back(st.int64(0));
    return out;
}

std::int64_t NegotiationStore::countOfBuyer(std::int64_t buyerId) {
    auto st = c_.prepare("SELECT COUNT(*) FROM negotiations WHERE buyer_id = ?");
    st.bind(1, buyerId);
    st.step();
    return st.int64(0);
}

std::string NegotiationStore::sellerAgentStatus(std::int64_t sellerId) {
    auto st = c_.prepare("SELECT agent_status FROM sellers WHERE id = ?");
    st.bind(1, sellerId);
    // An unknown seller id reads as 'ready'.
    return st.step() ? st.text(0) : std::string("ready");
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
    // The new id is taken right after the insert; savePlan then fills the plan columns of that row
    // and sets planned to 1.
    const auto id = c_.lastInsertId();
    savePlan(id, n.plan);
    return id;
}

void NegotiationStore::revealContact(std::int64_t id, std::int64_t byUserId) {
    // A later call replaces the recorded revealer.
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
    // Messages come back in insertion order, by id.
    auto st = c_.prepare("SELECT id, sender_role, content, created_at FROM negotiation_messages "
                         "WHERE negotiation_id = ? ORDER BY id");
    st.bind(1, negotiationId);
    std::vector<MessageRecord> out;
    while (st.step())
        out.push_back({st.int64(0), st.text(1), st.text(2), st.int64(3)});
    return out;
}

std::optional<ConfirmationRecord> NegotiationStore::latestConfirmation(std::int64_t negotiationId) {
    // The newest request wins, by id; confirmed_at stays optional until the request is answered.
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
    // Counts only pending requests addressed to the user as counterparty that expire strictly
    // after now; a pending request past its expiry is not counted.
    auto st = c_.prepare("SELECT COUNT(*) FROM human_confirmations WHERE negotiation_id = ? AND "
                         "counterparty_id = ? AND status = 'pending' AND expires_at > ?");
    st.bind(1, negotiationId).bind(2, userId).bind(3, now);
    st.step();
    return st.int64(0);
}

std::vector<std::pair<std::int64_t, std::int64_t>>
NegotiationStore::pendingConfirmationsOf(std::int64_t userId, std::int64_t now) {
    // Same filter as pendingConfirmationsFor, grouped per negotiation; a negotiation with no
    // pending request is absent rather than listed with 0.
    auto st = c_.prepare("SELECT negotiation_id, COUNT(*) FROM human_confirmations WHERE "
                         "counterparty_id = ? AND status = 'pending' AND expires_at > ? GROUP BY "
                         "negotiation_id");
    st.bind(1, userId).bind(2, now);
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    while (st.step())
        out.emplace_back(st.int64(0), st.int64(1));
    return out;
}

std::int64_t NegotiationStore::confirmationCount(std::int64_t negotiationId) {
    auto st = c_.prepare("SELECT COUNT(*) FROM human_confirmations WHERE negotiation_id = ?");
    st.bind(1, negotiationId);
    st.step();
    return st.int64(0);
}

std::vector<ContractRecord> NegotiationStore::contracts(std::int64_t negotiationId) {
    // The column order here differs from addContract's insert; the push_back below reads the
    // values by these positions.
    auto st = c_.prepare("SELECT id, user_id, quantity, created_at, product_title, currency, "
                         "payment_terms, kind, unit_price, fee_rate, total_price FROM contracts "
                         "WHERE negotiation_id = ? ORDER BY id");
    st.bind(1, negotiationId);
    std::vector<ContractRecord> out;
    while (st.step())
        out.push_back({st.int64(0), st.int64(1), st.int64(2), st.int64(3), st.text(4), st.text(5),
                       st.text(6), st.text(7), st.real(8), st.real(9), st.real(10)});
    return out;
}

std::int64_t NegotiationStore::addContract(const NewContract& c) {
    c_.prepare("INSERT INTO contracts(negotiation_id, user_id, product_title, quantity, "
               "unit_price, currency, payment_terms, created_at, kind, fee_rate, total_price) "
               "VALUES (?,?,?,?,?,?,?,?,?,?,?)")
        .bind(1, c.negotiationId)
        .bind(2, c.userId)
        .bind(3, c.productTitle)
        .bind(4, c.quantity)
        .bind(5, c.unitPrice)
        .bind(6, c.currency)
        .bind(7, c.paymentTerms)
        .bind(8, c.createdAt)
        .bind(9, c.kind)
        .bind(10, c.feeRate)
        .bind(11, c.totalPrice)
        .run();
    return c_.lastInsertId();
}

bool NegotiationStore::rated(std::int64_t negotiationId, std::int64_t userId) {
    // True as soon as one rating row by this user exists for the negotiation.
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
    // Ratings the user gave plus negotiations the user opened as buyer. Both subqueries are
    // counts, so a new user gets 0, never NULL.
    auto st = c_.prepare("SELECT (SELECT COUNT(*) FROM ratings WHERE user_id = ?1) + (SELECT "
                         "COUNT(*) FROM negotiations WHERE buyer_id = ?1)");
    st.bind(1, userId);
    st.step();
    return st.int64(0);
}

std::vector<ChoiceRecord> NegotiationStore::choices(std::int64_t userId) {
    // mine holds the buyer's negotiations with their seller's trust. batches groups those started
    // at the same time with the same procurement text and takes the price and trust bounds of each
    // group. Each row then gives its own price and trust beside its batch's bounds, plus a flag.
    // The flag is true when the contact was revealed, or when a contract, a confirmation or a
    // rating of 4 or more exists for it. Example: three negotiations started together at prices 8,
    // 10 and 12 each get pmin 8 and pmax 12.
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
        out.push_back({st.real(0), st.real(1), st.real(2), st.optInt64(3), st.int64(4), st.int64(5),
                       st.int64(6) != 0});
    return out;
}

} // namespace tessam::store
