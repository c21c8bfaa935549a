#include "services/inquiries.hpp"

#include "auth/token.hpp"
#include "http/api_error.hpp"
#include "market/quotes.hpp"
#include "market/random.hpp"
#include "market/report.hpp"
#include "services/market_data.hpp"

#include <sodium.h>

namespace tessam::services {

namespace {

std::uint64_t freshSeed() {
    std::uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    return seed >> 1; // fits SQLite's signed integers
}

struct InquiryRow {
    std::int64_t id = 0;
    std::optional<std::int64_t> userId;
    std::int64_t createdAt = 0;
    int ttlSeconds = 0;
    int matched = 0;
    std::string text;
};

std::optional<InquiryRow> loadInquiry(http::Context& ctx, const char* where, auto key) {
    auto st = ctx.db.prepare(std::string("SELECT id, user_id, created_at, ttl_seconds, matched, "
                                         "text FROM inquiries WHERE ") +
                             where);
    st.bind(1, key);
    if (!st.step()) return std::nullopt;
    return InquiryRow{st.int64(0),
                      st.optInt64(1),
                      st.int64(2),
                      static_cast<int>(st.int64(3)),
                      static_cast<int>(st.int64(4)),
                      st.text(5)};
}

// A quote counts once it has arrived; a real seller's only after the seller confirmed or revised
// it.
constexpr const char* kVisibleQuote =
    "q.responds = 1 AND q.arrives_at <= ?2 AND q.status IN ('auto', 'seller_confirmed', 'revised')";

json report(http::Context& ctx, const InquiryRow& inq, bool zh) {
    const auto now = ctx.clock.nowMs();
    int fanout = 0, waiting = 0;
    {
        auto st = ctx.db.prepare(
            "SELECT COUNT(*), SUM(CASE WHEN q.responds = 1 AND (q.arrives_at > ?2 OR q.status = "
            "'quoted') THEN 1 ELSE 0 END) FROM quotes q WHERE q.inquiry_id = ?1");
        st.bind(1, inq.id).bind(2, now);
        st.step();
        fanout = static_cast<int>(st.int64(0));
        waiting = static_cast<int>(st.int64(1));
    }
    market::ReportInput in;
    const bool open = now < inq.createdAt + inq.ttlSeconds * 1000LL;
    // Suppliers that will never answer stay pending until the time-to-live closes the inquiry.
    int silent = 0;
    {
        auto st =
            ctx.db.prepare("SELECT COUNT(*) FROM quotes WHERE inquiry_id = ? AND responds = 0");
        st.bind(1, inq.id);
        st.step();
        silent = static_cast<int>(st.int64(0));
    }
    in.pending = open ? waiting + silent : 0;
    in.status = open && in.pending > 0 ? "quoting" : "closed";
    in.fanout = fanout;
    in.matched = inq.matched;
    in.zh = zh;
    {
        auto st = ctx.db.prepare("SELECT COUNT(*) FROM products");
        st.step();
        in.scanned = static_cast<int>(st.int64(0));
    }
    in.realSellers = countRealSellers(ctx);
    auto st = ctx.db.prepare(
        std::string("SELECT s.name, q.unit_price, q.moq, q.lead_time_days, q.match_score, "
                    "s.trust_score, s.is_synth FROM quotes q JOIN products p ON p.id = "
                    "q.product_id JOIN sellers s ON s.id = p.seller_id WHERE q.inquiry_id = ?1 "
                    "AND ") +
        kVisibleQuote + " ORDER BY q.unit_price");
    st.bind(1, inq.id).bind(2, now);
    while (st.step()) {
        market::ArrivedQuote q;
        q.supplier = st.text(0);
        q.unitPrice = st.real(1);
        q.moq = static_cast<int>(st.int64(2));
        q.leadDays = static_cast<int>(st.int64(3));
        q.matchScore = st.real(4);
        if (!st.isNull(5)) q.trust = static_cast<int>(st.int64(5));
        q.synthetic = st.int64(6) != 0;
        in.quotes.push_back(std::move(q));
    }
    json out = market::buildReport(in);
    out["inquiry_id"] = inq.id;
    out["text"] = inq.text;
    out["deadline"] = isoTime(inq.createdAt + inq.ttlSeconds * 1000LL);
    return out;
}

} // namespace

json broadcastInquiry(http::Context& ctx, const std::optional<User>& user,
                      const BroadcastRequest& r) {
    const auto products = loadProducts(ctx);
    auto matches = market::rankCandidates(r.text, candidatesOf(products), market::kMatchFloor,
                                          products.size());
    const bool zh = containsCjk(r.text);
    if (matches.empty()) {
        return {
            {"inquiry_id", nullptr},
            {"status", "no_match"},
            {"message_code", "no_match_low_score"},
            {"message", zh ? "该品类供应商较少，建议换关键词" : "Few suppliers match this request"},
            {"fanout", 0},
            {"quote_ttl_seconds", r.ttlSeconds},
            {"suggestions", suggestCategories(r.text, products)}};
    }
    const int matched = static_cast<int>(matches.size());
    if (matches.size() > static_cast<std::size_t>(r.topK))
        matches.resize(static_cast<std::size_t>(r.topK));

    const auto now = ctx.clock.nowMs();
    const auto seed = freshSeed();
    std::optional<std::string> guestToken;
    if (!user) guestToken = auth::randomHex(24);

    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    ctx.db
        .prepare("INSERT INTO inquiries(user_id, access_token, text, quantity, currency, "
                 "ttl_seconds, matched, seed, created_at) VALUES (?,?,?,?,?,?,?,?,?)")
        .bind(1, user ? std::optional(user->id) : std::nullopt)
        .bind(2, guestToken)
        .bind(3, r.text)
        .bind(4, r.quantity)
        .bind(5, r.currency)
        .bind(6, r.ttlSeconds)
        .bind(7, matched)
        .bind(8, static_cast<std::int64_t>(seed))
        .bind(9, now)
        .run();
    const auto inquiryId = ctx.db.lastInsertId();
    auto insert = ctx.db.prepare(
        "INSERT INTO quotes(inquiry_id, product_id, match_score, arrives_at, responds, "
        "unit_price, moq, lead_time_days, validity_hours, status) VALUES (?,?,?,?,?,?,?,?,?,?)");
    int index = 0;
    for (const auto& m : matches) {
        const auto* p = findProduct(products, m.id);
        const auto plan = market::planQuote(seed, index++, now, r.ttlSeconds,
                                            {p->priceMin, p->priceMax, p->moq, p->leadDays});
        // A registered seller's agent drafts the quote at once; the seller confirms or revises it.
        const bool real = p->sellerUserId.has_value();
        insert.reset();
        insert.bind(1, inquiryId).bind(2, m.id).bind(3, m.score);
        insert.bind(4, real ? now : plan.arrivesAtMs);
        insert.bind(5, real || plan.responds ? 1 : 0);
        insert.bind(6, plan.unitPrice).bind(7, plan.moq).bind(8, plan.leadDays);
        insert.bind(9, plan.validityHours);
        insert.bind(10, real ? "quoted" : "auto");
        insert.run();
        if (real)
            notify(ctx, *p->sellerUserId, "info", "New inquiry: " + utf8Prefix(r.text, 60),
                   "Your agent drafted a quote; confirm or revise it.", now);
    }
    if (user)
        notify(ctx, user->id, "info", "Inquiry published",
               "Sent to " + std::to_string(matches.size()) + " suppliers.", now);
    tx.commit();

    json out = {{"inquiry_id", inquiryId},     {"quote_ttl_seconds", r.ttlSeconds},
                {"fanout", matches.size()},    {"status", "quoting"},
                {"message_code", "ok"},        {"message", ""},
                {"suggestions", json::array()}};
    if (guestToken) out["access_token"] = *guestToken;
    return out;
}

json inquiryReport(http::Context& ctx, const User& user, std::int64_t inquiryId, bool zh) {
    auto guard = ctx.db.lock();
    auto inq = loadInquiry(ctx, "id = ?", inquiryId);
    // Someone else's inquiry is indistinguishable from a missing one.
    if (!inq || inq->userId != user.id) throw http::notFound("Inquiry not found");
    return report(ctx, *inq, zh);
}

json publicInquiryReport(http::Context& ctx, const std::string& token, bool zh) {
    auto guard = ctx.db.lock();
    auto inq = loadInquiry(ctx, "access_token = ?", token);
    if (!inq) throw http::notFound("Inquiry not found");
    return report(ctx, *inq, zh);
}

json inquiryDetail(http::Context& ctx, const User& user, std::int64_t inquiryId) {
    auto guard = ctx.db.lock();
    auto inq = loadInquiry(ctx, "id = ?", inquiryId);
    if (!inq || inq->userId != user.id) throw http::notFound("Inquiry not found");
    auto st = ctx.db.prepare(
        std::string("SELECT q.id, s.name, p.title_zh, p.title_en, q.unit_price, q.moq, "
                    "q.lead_time_days, s.trust_score, q.match_score, s.is_synth, q.status, "
                    "q.validity_hours FROM quotes q JOIN products p ON p.id = q.product_id JOIN "
                    "sellers s ON s.id = p.seller_id WHERE q.inquiry_id = ?1 AND ") +
        kVisibleQuote + " ORDER BY q.unit_price");
    st.bind(1, inquiryId).bind(2, ctx.clock.nowMs());
    const bool zh = containsCjk(inq->text);
    json quotes = json::array();
    while (st.step()) {
        quotes.push_back({{"quote_id", st.int64(0)},
                          {"seller_name", st.text(1)},
                          {"product_title", zh ? st.text(2) : st.text(3)},
                          {"unit_price", st.real(4)},
                          {"moq", st.int64(5)},
                          {"lead_time_days", st.int64(6)},
                          {"trust_score", st.isNull(7) ? json() : json(st.int64(7))},
                          {"match_score", st.real(8)},
                          {"is_synth", st.int64(9) != 0},
                          {"seller_confirmed", st.text(10) != "auto"},
                          {"validity_hours", st.int64(11)}});
    }
    return {{"inquiry_id", inquiryId}, {"text", inq->text}, {"quotes", quotes}};
}

json sellerQuotes(http::Context& ctx, const User& user) {
    auto guard = ctx.db.lock();
    auto st = ctx.db.prepare(
        "SELECT q.id, q.status, p.title_zh, p.title_en, i.text, q.unit_price, i.currency, q.moq, "
        "q.lead_time_days, q.validity_hours, q.revision_count FROM quotes q JOIN products p ON "
        "p.id = q.product_id JOIN sellers s ON s.id = p.seller_id JOIN inquiries i ON i.id = "
        "q.inquiry_id WHERE s.user_id = ? ORDER BY q.id DESC");
    st.bind(1, user.id);
    json quotes = json::array();
    while (st.step()) {
        const auto inquiryText = st.text(4);
        quotes.push_back({{"quote_id", st.int64(0)},
                          {"status", st.text(1)},
                          {"product_title", containsCjk(inquiryText) ? st.text(2) : st.text(3)},
                          {"inquiry_text", inquiryText},
                          {"unit_price", st.real(5)},
                          {"currency", st.text(6)},
                          {"moq", st.int64(7)},
                          {"lead_time_days", st.int64(8)},
                          {"validity_hours", st.int64(9)},
                          {"revision_count", st.int64(10)},
                          {"ai_model_used", "tessam-sim-1"}});
    }
    return {{"quotes", quotes}};
}

namespace {
void requireOwnQuote(http::Context& ctx, const User& user, std::int64_t quoteId) {
    auto st = ctx.db.prepare("SELECT 1 FROM quotes q JOIN products p ON p.id = q.product_id JOIN "
                             "sellers s ON s.id = p.seller_id WHERE q.id = ? AND s.user_id = ?");
    st.bind(1, quoteId).bind(2, user.id);
    if (!st.step()) throw http::notFound("Quote not found");
}
} // namespace

void confirmQuote(http::Context& ctx, const User& user, std::int64_t quoteId) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    requireOwnQuote(ctx, user, quoteId);
    ctx.db
        .prepare("UPDATE quotes SET status = 'seller_confirmed' WHERE id = ? AND status = "
                 "'quoted'")
        .bind(1, quoteId)
        .run();
    tx.commit();
}

void reviseQuote(http::Context& ctx, const User& user, std::int64_t quoteId,
                 const QuoteRevision& r) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    requireOwnQuote(ctx, user, quoteId);
    ctx.db
        .prepare("UPDATE quotes SET status = 'revised', unit_price = ?, moq = COALESCE(?, moq), "
                 "lead_time_days = COALESCE(?, lead_time_days), validity_hours = COALESCE(?, "
                 "validity_hours), revision_count = revision_count + 1 WHERE id = ?")
        .bind(1, r.unitPrice)
        .bind(2, r.moq)
        .bind(3, r.leadDays)
        .bind(4, r.validityHours)
        .bind(5, quoteId)
        .run();
    tx.commit();
}

} // namespace tessam::services
