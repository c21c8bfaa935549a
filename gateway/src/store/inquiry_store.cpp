/*
 * Stores inquiries and the quotes they draw, with each quote carrying its planned arrival time,
 * whether it answers at all, and its status. Reports are computed against a given now rather than
 * by updating rows. A quote takes its seller_id from its product when it is added, and the buyer's
 * counts, the buyer's visible list and the seller's pages all filter on these columns. A real
 * seller's draft ('quoted') moves to 'seller_confirmed' through confirmQuote or to 'revised'
 * through reviseQuote; only 'auto', 'seller_confirmed' and 'revised' quotes are shown to the
 * buyer.
 */
#include "store/inquiry_store.hpp"

namespace tessam::store {

namespace {
// Ends in a space so that a WHERE clause can be appended directly; inquiryOf reads the columns by
// these positions.
constexpr const char* kSelectInquiry =
    "SELECT id, user_id, created_at, ttl_seconds, matched, text FROM inquiries ";

InquiryRecord inquiryOf(Statement& st) {
    return {st.int64(0), st.optInt64(1), st.int64(2), st.int64(3), st.int64(4), st.text(5)};
}
} // namespace

std::optional<InquiryRecord> InquiryStore::byId(std::int64_t id) {
    auto st = c_.prepare(std::string(kSelectInquiry) + "WHERE id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return inquiryOf(st);
}

std::optional<InquiryRecord> InquiryStore::byAccessToken(const std::string& token) {
    auto st = c_.prepare(std::string(kSelectInquiry) + "WHERE access_token = ?");
    st.bind(1, token);
    if (!st.step()) return std::nullopt;
    return inquiryOf(st);
}

std::int64_t InquiryStore::add(const NewInquiry& i) {
    c_.prepare("INSERT INTO inquiries(user_id, access_token, text, quantity, currency, "
               "ttl_seconds, matched, seed, created_at) VALUES (?,?,?,?,?,?,?,?,?)")
        .bind(1, i.userId)
        .bind(2, i.accessToken)
        .bind(3, i.text)
        .bind(4, i.quantity)
        .bind(5, i.currency)
        .bind(6, i.ttlSeconds)
        .bind(7, i.matched)
        .bind(8, i.seed)
        .bind(9, i.createdAt)
        .run();
    return c_.lastInsertId();
}

std::int64_t InquiryStore::addQuote(const NewQuote& q) {
    // INSERT ... SELECT fills seller_id from the product row, and ?2 reuses the product id as the
    // filter. When no product has that id, the SELECT yields no row and nothing is inserted, which
    // the changes() check below turns into a StoreError.
    c_.prepare("INSERT INTO quotes(inquiry_id, product_id, match_score, arrives_at, responds, "
               "unit_price, moq, lead_time_days, validity_hours, status, seller_id) SELECT "
               "?,?,?,?,?,?,?,?,?,?, seller_id FROM products WHERE id = ?2")
        .bind(1, q.inquiryId)
        .bind(2, q.productId)
        .bind(3, q.matchScore)
        .bind(4, q.arrivesAt)
        .bind(5, q.responds ? 1 : 0)
        .bind(6, q.unitPrice)
        .bind(7, q.moq)
        .bind(8, q.leadDays)
        .bind(9, q.validityHours)
        .bind(10, q.status)
        .run();
    if (c_.changes() == 0) throw StoreError("quote for a product that does not exist");
    return c_.lastInsertId();
}

QuoteCounts InquiryStore::counts(std::int64_t inquiryId, std::int64_t now) {
    // An aggregate always returns one row, so step() is not checked. waiting counts a responding
    // quote that has not arrived yet, or that is still a 'quoted' draft. Example: five quotes, two
    // silent, one arriving after now, one arrived but 'quoted' and one arrived 'auto' give {5, 2,
    // 2}.
    auto st = c_.prepare(
        "SELECT COUNT(*), COALESCE(SUM(CASE WHEN responds = 1 AND (arrives_at > ?2 OR status = "
        "'quoted') THEN 1 ELSE 0 END), 0), COALESCE(SUM(CASE WHEN responds = 0 THEN 1 ELSE 0 "
        "END), 0) FROM quotes WHERE inquiry_id = ?1");
    st.bind(1, inquiryId).bind(2, now);
    st.step();
    return {st.int64(0), st.int64(1), st.int64(2)};
}

std::vector<VisibleQuote> InquiryStore::visibleQuotes(std::int64_t inquiryId, std::int64_t now) {
    // A quote counts once it has arrived; a real seller's only after the seller confirmed or
    // revised it.
    auto st = c_.prepare(
        "SELECT q.id, s.name, p.title_zh, p.title_en, q.unit_price, q.moq, q.lead_time_days, "
        "s.trust_score, q.match_score, s.is_synth, q.status, q.validity_hours, q.product_id FROM "
        "quotes q JOIN "
        "products p ON p.id = q.product_id JOIN sellers s ON s.id = p.seller_id WHERE "
        "q.inquiry_id = ?1 AND q.responds = 1 AND q.arrives_at <= ?2 AND q.status IN ('auto', "
        "'seller_confirmed', 'revised') ORDER BY q.unit_price");
    // arrives_at <= now is the complement of counts' arrives_at > now, so an answering quote
    // leaves waiting and shows here at its arrival moment unless its status keeps it out.
    st.bind(1, inquiryId).bind(2, now);
    std::vector<VisibleQuote> out;
    while (st.step())
        out.push_back({st.int64(0), st.int64(12), st.text(1), st.text(2), st.text(3), st.real(4),
                       st.int64(5), st.int64(6), st.optInt64(7), st.real(8), st.int64(9) != 0,
                       st.text(10), st.int64(11)});
    return out;
}

std::optional<std::int64_t> InquiryStore::nextArrival(std::int64_t inquiryId, std::int64_t now) {
    // Strictly after now: a quote arriving exactly at now is already visible. MIN over no matching
    // rows is NULL, which gives the empty result.
    auto st = c_.prepare("SELECT MIN(arrives_at) FROM quotes WHERE inquiry_id = ? AND responds = 1 "
                         "AND arrives_at > ?");
    st.bind(1, inquiryId).bind(2, now);
    st.step();
    return st.optInt64(0);
}

std::vector<SellerQuoteRecord> InquiryStore::quotesOfSeller(std::int64_t userId,
                                                            const std::string& status, int limit) {
    // quotes_seller (seller_id, status, id) hands the rows over newest first: the page is read,
    // not the seller's whole history.
    auto st = c_.prepare(
        "SELECT q.id, q.status, p.title_zh, p.title_en, i.text, q.unit_price, i.currency, q.moq, "
        "q.lead_time_days, q.validity_hours, q.revision_count FROM quotes q JOIN products p ON "
        "p.id = q.product_id JOIN inquiries i ON i.id = q.inquiry_id WHERE q.seller_id = (SELECT "
        "id FROM sellers WHERE user_id = ?) AND q.status = ? ORDER BY q.id DESC LIMIT ?");
    // If the user owns no seller row, the subquery yields NULL, seller_id = NULL matches nothing
    // and the list is empty.
    st.bind(1, userId).bind(2, status).bind(3, limit);
    std::vector<SellerQuoteRecord> out;
    while (st.step())
        out.push_back({st.int64(0), st.text(1), st.text(2), st.text(3), st.text(4), st.real(5),
                       st.text(6), st.int64(7), st.int64(8), st.int64(9), st.int64(10)});
    return out;
}

std::int64_t InquiryStore::draftsOfSeller(std::int64_t userId) {
    auto st = c_.prepare("SELECT COUNT(*) FROM quotes WHERE seller_id = (SELECT id FROM sellers "
                         "WHERE user_id = ?) AND status = 'quoted'");
    st.bind(1, userId);
    st.step();
    return st.int64(0);
}

std::optional<QuoteOwner> InquiryStore::quoteOwner(std::int64_t quoteId) {
    auto st = c_.prepare("SELECT s.user_id, i.user_id, q.status, i.id, i.text FROM quotes q JOIN "
                         "sellers s ON s.id = "
                         "q.seller_id JOIN inquiries i ON i.id = q.inquiry_id WHERE q.id = ?");
    st.bind(1, quoteId);
    if (!st.step()) return std::nullopt;
    return QuoteOwner{st.optInt64(0), st.optInt64(1), st.text(2), st.int64(3), st.text(4)};
}

bool InquiryStore::confirmQuote(std::int64_t quoteId) {
    // The status guard means a second call, or a call on a revised quote, changes no row, and
    // changes() then reports false.
    c_.prepare("UPDATE quotes SET status = 'seller_confirmed' WHERE id = ? AND status = 'quoted'")
        .bind(1, quoteId)
        .run();
    return c_.changes() > 0;
}

void InquiryStore::reviseQuote(std::int64_t quoteId, const QuoteChange& change) {
    // unit_price is always replaced and the status set to 'revised'. COALESCE keeps the current
    // moq, lead time and validity wherever the bound value is NULL, and revision_count grows by
    // one per call.
    c_.prepare("UPDATE quotes SET status = 'revised', unit_price = ?, moq = COALESCE(?, moq), "
               "lead_time_days = COALESCE(?, lead_time_days), validity_hours = COALESCE(?, "
               "validity_hours), revision_count = revision_count + 1 WHERE id = ?")
        .bind(1, change.unitPrice)
        .bind(2, change.moq)
        .bind(3, change.leadDays)
        .bind(4, change.validityHours)
        .bind(5, quoteId)
        .run();
}

std::optional<std::int64_t> InquiryStore::latestInquiryWithText(std::int64_t userId,
                                                                const std::string& text) {
    // The highest id wins, so among several inquiries with identical text the most recently
    // inserted one is returned.
    auto st = c_.prepare(
        "SELECT id FROM inquiries WHERE user_id = ? AND text = ? ORDER BY id DESC LIMIT 1");
    st.bind(1, userId).bind(2, text);
    if (!st.step()) return std::nullopt;
    return st.int64(0);
}

std::optional<double> InquiryStore::quotedPrice(std::int64_t inquiryId, std::int64_t productId) {
    // Only an answering quote counts, so a silent supplier gives nullopt even though its quote row
    // exists.
    auto st = c_.prepare("SELECT unit_price FROM quotes WHERE inquiry_id = ? AND product_id = ? "
                         "AND responds = 1");
    st.bind(1, inquiryId).bind(2, productId);
    if (!st.step()) return std::nullopt;
    return st.real(0);
}

std::int64_t InquiryStore::inquiriesSince(std::int64_t userId, std::int64_t since) {
    // The bound is inclusive: an inquiry created exactly at since is counted.
    auto st = c_.prepare("SELECT COUNT(*) FROM inquiries WHERE user_id = ? AND created_at >= ?");
    st.bind(1, userId).bind(2, since);
    st.step();
    return st.int64(0);
}

std::int64_t InquiryStore::quotesArrivedBetween(std::int64_t userId, std::int64_t from,
                                                std::int64_t to) {
    // Both ends are inclusive, and only answering quotes on the user's own inquiries count, by
    // planned arrival time.
    auto st = c_.prepare("SELECT COUNT(*) FROM quotes q JOIN inquiries i ON i.id = q.inquiry_id "
                         "WHERE i.user_id = ? AND q.responds = 1 AND q.arrives_at >= ? AND "
                         "q.arrives_at <= ?");
    st.bind(1, userId).bind(2, from).bind(3, to);
    st.step();
    return st.int64(0);
}

} // namespace tessam::store
