#include "services/negotiations.hpp"

#include "http/api_error.hpp"
#include "market/matching.hpp"
#include "market/random.hpp"
#include "services/market_data.hpp"
#include "services/strategy.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sodium.h>

namespace tessam::services {

namespace {

constexpr const char* kSelectNegotiation =
    "SELECT n.id, n.buyer_id, n.seller_id, s.user_id, n.purchase_request_id, s.name, "
    "s.contact_name, s.phone, s.email, s.wechat, s.city, s.iso2, s.lat, s.lng, p.title_zh, "
    "p.title_en, n.procurement_text, n.quantity, n.currency, n.match_score, n.contact_revealed_by, "
    "n.opening_price, n.target_price, n.max_rounds, n.seed, n.started_at FROM negotiations n "
    "JOIN sellers s ON s.id = n.seller_id JOIN products p ON p.id = n.product_id ";

NegotiationRow readRow(store::Statement& st) {
    NegotiationRow r;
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
    r.procurementText = st.text(16);
    const bool zh = containsCjk(r.procurementText);
    r.productTitle = zh ? st.text(14) : st.text(15);
    r.quantity = st.int64(17);
    r.currency = st.text(18);
    r.matchScore = st.real(19);
    r.contactRevealedBy = st.optInt64(20);
    r.plan.openingPrice = st.real(21);
    r.plan.targetPrice = st.real(22);
    r.plan.maxRounds = static_cast<int>(st.int64(23));
    r.plan.seed = static_cast<std::uint64_t>(st.int64(24));
    r.plan.startedAtMs = st.int64(25);
    r.plan.zh = zh;
    r.plan.productTitle = r.productTitle;
    r.plan.currency = r.currency;
    r.plan.quantity = r.quantity;
    return r;
}

std::string money(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

bool isParticipant(const NegotiationRow& r, const User& user) {
    return r.buyerId == user.id || (r.sellerUserId && *r.sellerUserId == user.id);
}

NegotiationRow loadOwn(http::Context& ctx, const User& user, std::int64_t id) {
    auto st = ctx.db.prepare(std::string(kSelectNegotiation) + "WHERE n.id = ?");
    st.bind(1, id);
    if (!st.step()) throw http::notFound("Negotiation not found");
    auto row = readRow(st);
    if (!isParticipant(row, user)) throw http::notFound("Negotiation not found");
    return row;
}

json nodeOf(const NegotiationRow& r, const market::NegotiationState& s, const User& viewer) {
    const bool unlocked = r.contactRevealedBy.has_value();
    const bool viewerIsBuyer = r.buyerId == viewer.id;
    return {{"id", "N-" + std::to_string(r.id)},
            {"stage", s.stage},
            {"match_score", std::round(r.matchScore * 1000.0) / 10.0},
            {"current_price", s.currentPrice},
            {"target_price", r.plan.targetPrice},
            {"currency", r.currency},
            {"round", s.round},
            {"max_rounds", r.plan.maxRounds},
            {"terminated_reason", s.terminatedReason.empty() ? json() : json(s.terminatedReason)},
            {"stall_reason", s.stallReason.empty() ? json() : json(s.stallReason)},
            {"unlocked", unlocked},
            {"real_name",
             unlocked ? json(viewerIsBuyer ? r.sellerName : std::string("Buyer")) : json()},
            {"api_endpoint", nullptr},
            {"flag", flagEmoji(r.iso2)},
            {"lat", r.lat},
            {"lon", r.lng},
            {"city", r.city},
            {"country", r.iso2},
            {"customer_type", customerTypeOf(s)},
            {"product_title", r.productTitle}};
}

std::uint64_t freshSeed() {
    std::uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    return seed >> 1;
}

struct Confirmation {
    std::int64_t id = 0;
    std::int64_t initiatorId = 0;
    std::int64_t counterpartyId = 0;
    std::string status;
    std::string summary;
    std::int64_t requestedAt = 0;
    std::optional<std::int64_t> confirmedAt;
    std::int64_t expiresAt = 0;
};

constexpr std::int64_t kConfirmWindowMs = 72LL * 3600 * 1000;
// A simulated counterpart reads the summary and confirms a minute later.
constexpr std::int64_t kAgentConfirmDelayMs = 60'000;

std::optional<Confirmation> loadConfirmation(http::Context& ctx, std::int64_t negotiationId) {
    auto st = ctx.db.prepare(
        "SELECT id, initiator_id, counterparty_id, status, summary, requested_at, confirmed_at, "
        "expires_at FROM human_confirmations WHERE negotiation_id = ? ORDER BY id DESC LIMIT 1");
    st.bind(1, negotiationId);
    if (!st.step()) return std::nullopt;
    Confirmation c{st.int64(0), st.int64(1), st.int64(2),    st.text(3),
                   st.text(4),  st.int64(5), st.optInt64(6), st.int64(7)};
    return c;
}

// The status as of now: a pending record expires, and one awaiting a simulated counterpart
// (counterparty 0) is confirmed by it after a short while.
Confirmation settle(Confirmation c, std::int64_t now) {
    if (c.status != "pending") return c;
    if (c.counterpartyId == 0 && now >= c.requestedAt + kAgentConfirmDelayMs) {
        c.status = "confirmed";
        c.confirmedAt = c.requestedAt + kAgentConfirmDelayMs;
    } else if (now >= c.expiresAt) {
        c.status = "expired";
    }
    return c;
}

json confirmationJson(const Confirmation& c, std::int64_t negotiationId) {
    return {{"id", c.id},
            {"negotiation_id", negotiationId},
            {"initiator_id", c.initiatorId},
            {"counterparty_id", c.counterpartyId},
            {"status", c.status},
            {"summary", c.summary},
            {"requested_at", isoTime(c.requestedAt)},
            {"confirmed_at", c.confirmedAt ? json(isoTime(*c.confirmedAt)) : json()},
            {"expires_at", isoTime(c.expiresAt)}};
}

json messageJson(const std::string& id, const std::string& role, const std::string& content,
                 bool filtered, const std::string& model, std::int64_t at) {
    return {{"id", id},
            {"message_id", id},
            {"sender_role", role},
            {"content", content},
            {"is_filtered", filtered},
            {"filter_reason", filtered ? json("contact_details") : json()},
            {"ai_model_used", model.empty() ? json() : json(model)},
            {"created_at", isoTime(at)}};
}

// Contact details pass only through the reveal step, so a message carrying a long run of digits
// or an e-mail address is masked.
bool carriesContact(const std::string& text) {
    int digits = 0;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (++digits >= 7) return true;
        } else if (c != ' ' && c != '-') {
            digits = 0;
        }
    }
    const auto at = text.find('@');
    return at != std::string::npos && at > 0 && text.find('.', at) != std::string::npos;
}

} // namespace

std::string customerTypeOf(const market::NegotiationState& s) {
    if (s.stage == "locked") return "key";
    if (s.stage == "terminated") return s.terminatedReason == "price_gap" ? "churned" : "dormant";
    if (s.stage == "combat") return s.round >= 3 ? "intent" : "potential";
    return "new";
}

std::optional<std::int64_t> negotiationIdFrom(const std::string& text) {
    auto end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    auto begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1])))
        --begin;
    if (begin == end || end - begin > 15) return std::nullopt;
    return std::stoll(text.substr(begin, end - begin));
}

std::vector<NegotiationRow> loadNegotiations(http::Context& ctx, const User& user) {
    auto guard = ctx.db.lock();
    auto st = ctx.db.prepare(std::string(kSelectNegotiation) +
                             "WHERE n.buyer_id = ?1 OR s.user_id = ?1 ORDER BY n.id");
    st.bind(1, user.id);
    std::vector<NegotiationRow> rows;
    while (st.step())
        rows.push_back(readRow(st));
    return rows;
}

json startMatching(http::Context& ctx, const User& user, const MatchStartRequest& r) {
    const auto products = loadProducts(ctx);
    auto matches = market::rankCandidates(r.text, candidatesOf(products), market::kMatchFloor,
                                          static_cast<std::size_t>(r.topK));
    if (matches.empty()) throw http::unprocessable("no supplier matches this request");
    const int matched = static_cast<int>(matches.size());
    const auto strategy = strategyFor(ctx, user);
    const int maxRounds = std::clamp(strategy["reply"].value("maxRounds", 5), 1, 20);
    const double strategyTarget = strategy["quotation"].value("targetPrice", 0.0);
    const auto now = ctx.clock.nowMs();

    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    std::optional<std::int64_t> inquiryId;
    {
        auto st = ctx.db.prepare("SELECT id FROM inquiries WHERE user_id = ? AND text = ? ORDER BY "
                                 "id DESC LIMIT 1");
        st.bind(1, user.id).bind(2, r.text);
        if (st.step()) inquiryId = st.int64(0);
    }
    auto insert = ctx.db.prepare(
        "INSERT INTO negotiations(buyer_id, seller_id, product_id, purchase_request_id, "
        "procurement_text, quantity, currency, match_score, opening_price, target_price, "
        "max_rounds, seed, started_at) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    std::vector<std::int64_t> created;
    for (const auto& m : matches) {
        if (created.size() >= static_cast<std::size_t>(kLockedCandidates)) break;
        const auto* p = findProduct(products, m.id);
        // An inquiry's quote from this product is the opening price; else its list price.
        double opening = (p->priceMin + p->priceMax) / 2.0;
        if (inquiryId) {
            auto q = ctx.db.prepare("SELECT unit_price FROM quotes WHERE inquiry_id = ? AND "
                                    "product_id = ? AND responds = 1");
            q.bind(1, *inquiryId).bind(2, m.id);
            if (q.step()) opening = q.real(0);
        }
        opening = std::max(0.01, std::round(opening * 100.0) / 100.0);
        const double target =
            strategyTarget > 0 ? strategyTarget : std::round(opening * 88.0) / 100.0;
        insert.reset();
        insert.bind(1, user.id).bind(2, p->sellerId).bind(3, p->id).bind(4, inquiryId);
        insert.bind(5, r.text).bind(6, r.quantity).bind(7, r.currency).bind(8, m.score);
        insert.bind(9, opening).bind(10, target).bind(11, maxRounds);
        insert.bind(12, static_cast<std::int64_t>(freshSeed())).bind(13, now);
        insert.run();
        created.push_back(ctx.db.lastInsertId());
        if (p->sellerUserId)
            notify(ctx, *p->sellerUserId, "negotiation", "A buyer's agent started negotiating",
                   utf8Prefix(r.text, 80), now);
    }
    notify(ctx, user.id, "negotiation", "AI negotiation started",
           std::to_string(created.size()) + " candidates locked for: " + utf8Prefix(r.text, 60),
           now);
    tx.commit();

    json nodes = json::array();
    json connections = json::array();
    for (auto id : created) {
        const auto row = loadOwn(ctx, user, id);
        const auto state = market::negotiationAt(row.plan, now);
        nodes.push_back(nodeOf(row, state, user));
        connections.push_back({{"node_id", "N-" + std::to_string(id)},
                               {"lat", row.lat},
                               {"lon", row.lng},
                               {"label", row.city},
                               {"status", state.stage}});
    }
    return {{"nodes", nodes},
            {"cascade_state",
             {{"total_scanned", products.size()},
              {"filtered_by_vector", matched},
              {"deep_negotiation", created.size()},
              {"locked", 0},
              {"terminated", 0}}},
            {"active_connections", connections}};
}

json negotiationBoard(http::Context& ctx, const User& user) {
    const auto rows = loadNegotiations(ctx, user);
    const auto now = ctx.clock.nowMs();
    json nodes = json::array();
    json connections = json::array();
    int locked = 0, terminated = 0, deep = 0;
    for (const auto& r : rows) {
        const auto s = market::negotiationAt(r.plan, now);
        nodes.push_back(nodeOf(r, s, user));
        if (s.stage == "locked")
            ++locked;
        else if (s.stage == "terminated")
            ++terminated;
        else {
            ++deep;
            connections.push_back({{"node_id", "N-" + std::to_string(r.id)},
                                   {"lat", r.lat},
                                   {"lon", r.lng},
                                   {"label", r.city},
                                   {"status", s.stage}});
        }
    }
    int scanned = 0;
    {
        auto guard = ctx.db.lock();
        auto st = ctx.db.prepare("SELECT COUNT(*) FROM products");
        st.step();
        scanned = static_cast<int>(st.int64(0));
    }
    return {{"nodes", nodes},
            {"cascade_state",
             {{"total_scanned", rows.empty() ? 0 : scanned},
              {"filtered_by_vector", rows.size()},
              {"deep_negotiation", deep},
              {"locked", locked},
              {"terminated", terminated}}},
            {"active_connections", connections}};
}

json negotiationDetail(http::Context& ctx, const User& user, std::int64_t id) {
    auto guard = ctx.db.lock();
    const auto row = loadOwn(ctx, user, id);
    const auto now = ctx.clock.nowMs();
    const auto s = market::negotiationAt(row.plan, now);

    struct Timed {
        std::int64_t at;
        json message;
    };
    std::vector<Timed> all;
    int index = 0;
    for (const auto& m : s.messages)
        all.push_back(
            {m.atMs, messageJson("a-" + std::to_string(row.id) + "-" + std::to_string(index++),
                                 m.senderRole, m.content, false, "tessam-sim-1", m.atMs)});
    auto st = ctx.db.prepare("SELECT id, sender_role, content, created_at FROM "
                             "negotiation_messages WHERE negotiation_id = ? ORDER BY id");
    st.bind(1, row.id);
    while (st.step()) {
        const auto content = st.text(2);
        const bool filtered = carriesContact(content);
        all.push_back(
            {st.int64(3), messageJson("m-" + std::to_string(st.int64(0)), st.text(1),
                                      filtered ? std::string("[contact details hidden]") : content,
                                      filtered, "", st.int64(3))});
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Timed& a, const Timed& b) { return a.at < b.at; });
    json messages = json::array();
    std::int64_t lastAt = row.plan.startedAtMs;
    for (auto& t : all) {
        lastAt = std::max(lastAt, t.at);
        messages.push_back(std::move(t.message));
    }

    json human = nullptr;
    json deal = nullptr;
    if (auto c = loadConfirmation(ctx, row.id)) {
        const auto settled = settle(*c, now);
        human = confirmationJson(settled, row.id);
        if (settled.status == "confirmed" && s.stage == "locked") {
            // The deal's fee is split evenly between the two sides.
            const double total = std::round(s.currentPrice * row.quantity * 100.0) / 100.0;
            const double feeRate = 0.01;
            const double fee = std::round(total * feeRate * 100.0) / 100.0;
            deal = {{"id", row.id},
                    {"negotiation_id", row.id},
                    {"buyer_id", row.buyerId},
                    {"seller_id", row.sellerUserId.value_or(0)},
                    {"quantity", row.quantity},
                    {"unit_price", s.currentPrice},
                    {"total_price", total},
                    {"currency", row.currency},
                    {"fee_rate", feeRate},
                    {"buyer_share", 0.5},
                    {"seller_share", 0.5},
                    {"fee_total", fee},
                    {"buyer_fee", fee / 2},
                    {"seller_fee", fee / 2},
                    {"status", "confirmed"},
                    {"buyer_confirmed_at", isoTime(*settled.confirmedAt)},
                    {"seller_confirmed_at", isoTime(*settled.confirmedAt)},
                    {"confirmed_at", isoTime(*settled.confirmedAt)},
                    {"created_at", isoTime(settled.requestedAt)}};
        }
    }
    return {{"id", "N-" + std::to_string(row.id)},
            {"session_id", "S-" + std::to_string(row.id)},
            {"buyer_id", row.buyerId},
            {"seller_id", row.sellerUserId.value_or(0)},
            {"purchase_request_id", row.purchaseRequestId ? json(*row.purchaseRequestId) : json()},
            {"status", s.stage},
            {"total_rounds", row.plan.maxRounds},
            {"current_round", s.round},
            {"started_at", isoTime(row.plan.startedAtMs)},
            {"last_message_at", isoTime(lastAt)},
            {"contact_revealed_by", row.contactRevealedBy ? json(*row.contactRevealedBy) : json()},
            {"human_confirmation", human},
            {"deal_confirmation", deal},
            {"messages", messages}};
}

json postMessage(http::Context& ctx, const User& user, std::int64_t id,
                 const std::string& content) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    const auto row = loadOwn(ctx, user, id);
    const auto now = ctx.clock.nowMs();
    const std::string role = row.buyerId == user.id ? "buyer" : "seller";
    ctx.db
        .prepare("INSERT INTO negotiation_messages(negotiation_id, sender_role, user_id, content, "
                 "created_at) VALUES (?,?,?,?,?)")
        .bind(1, row.id)
        .bind(2, role)
        .bind(3, user.id)
        .bind(4, content)
        .bind(5, now)
        .run();
    const auto messageId = ctx.db.lastInsertId();
    tx.commit();
    const bool filtered = carriesContact(content);
    return messageJson("m-" + std::to_string(messageId), role,
                       filtered ? std::string("[contact details hidden]") : content, filtered, "",
                       now);
}

json assistButtons() {
    static const std::pair<const char*, const char*> buttons[] = {
        {"urge", "⏰"},          {"bargain", "💰"},          {"company_scale", "🏭"},
        {"capacity", "📦"},      {"lead_time", "🚚"},        {"moq", "🔢"},
        {"sample", "🧪"},     {"quality_standard", "✅"}, {"payment_terms", "💳"},
        {"after_sales", "🛠"}};
    json list = json::array();
    // Labels stay empty so that the interface shows its own translated texts.
    for (const auto& [id, icon] : buttons)
        list.push_back({{"id", id}, {"label", ""}, {"icon", icon}});
    return {{"buttons", list}};
}

json requestHumanConfirmation(http::Context& ctx, const User& user, std::int64_t id) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    const auto row = loadOwn(ctx, user, id);
    const auto now = ctx.clock.nowMs();
    if (auto existing = loadConfirmation(ctx, row.id)) {
        if (settle(*existing, now).status == "pending")
            throw http::conflict("A human confirmation is already pending");
    }
    const auto s = market::negotiationAt(row.plan, now);
    const bool asBuyer = row.buyerId == user.id;
    const std::int64_t counterparty = asBuyer ? row.sellerUserId.value_or(0) : row.buyerId;
    const std::string summary =
        (row.plan.zh ? "「" + row.productTitle + "」" + std::to_string(row.quantity) + " 件，第 " +
                           std::to_string(s.round) + " 轮，当前单价 "
                     : row.productTitle + " × " + std::to_string(row.quantity) + ", round " +
                           std::to_string(s.round) + ", current unit price ") +
        money(s.currentPrice) + " " + row.currency;
    ctx.db
        .prepare("INSERT INTO human_confirmations(negotiation_id, initiator_id, counterparty_id, "
                 "status, summary, requested_at, expires_at) VALUES (?,?,?,'pending',?,?,?)")
        .bind(1, row.id)
        .bind(2, user.id)
        .bind(3, counterparty)
        .bind(4, summary)
        .bind(5, now)
        .bind(6, now + kConfirmWindowMs)
        .run();
    if (counterparty != 0)
        notify(ctx, counterparty, "warning", "Human confirmation requested", summary, now);
    auto created = loadConfirmation(ctx, row.id);
    tx.commit();
    return confirmationJson(*created, row.id);
}

json respondHumanConfirmation(http::Context& ctx, const User& user, std::int64_t id, bool confirm) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    const auto row = loadOwn(ctx, user, id);
    const auto now = ctx.clock.nowMs();
    auto c = loadConfirmation(ctx, row.id);
    if (!c) throw http::notFound("No human confirmation for this negotiation");
    auto settled = settle(*c, now);
    if (settled.status != "pending")
        throw http::conflict("The human confirmation is " + settled.status);
    // Only the other side can vouch for the conversation.
    if (settled.counterpartyId != user.id)
        throw http::forbidden("Only the counterparty can answer this confirmation");
    settled.status = confirm ? "confirmed" : "declined";
    settled.confirmedAt = now;
    ctx.db.prepare("UPDATE human_confirmations SET status = ?, confirmed_at = ? WHERE id = ?")
        .bind(1, settled.status)
        .bind(2, now)
        .bind(3, settled.id)
        .run();
    notify(ctx, settled.initiatorId, confirm ? "success" : "warning",
           confirm ? "Human confirmation confirmed" : "Human confirmation declined",
           settled.summary, now);
    tx.commit();
    return confirmationJson(settled, row.id);
}

json revealContact(http::Context& ctx, const User& user, std::int64_t id) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    const auto row = loadOwn(ctx, user, id);
    if (!row.contactRevealedBy)
        ctx.db.prepare("UPDATE negotiations SET contact_revealed_by = ? WHERE id = ?")
            .bind(1, user.id)
            .bind(2, row.id)
            .run();
    json card;
    if (row.buyerId == user.id) {
        card = {{"company_name", row.sellerName},
                {"contact_name", row.sellerContact},
                {"contact_phone", row.sellerPhone},
                {"contact_email", row.sellerEmail},
                {"wechat_id", row.sellerWechat}};
    } else {
        auto st = ctx.db.prepare("SELECT company_name, contact_name, contact_phone, contact_email "
                                 "FROM users WHERE id = ?");
        st.bind(1, row.buyerId);
        st.step();
        card = {{"company_name", st.text(0)},
                {"contact_name", st.text(1)},
                {"contact_phone", st.text(2)},
                {"contact_email", st.text(3)},
                {"wechat_id", ""}};
    }
    tx.commit();
    return card;
}

json createContract(http::Context& ctx, const User& user, const ContractRequest& r) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    const auto row = loadOwn(ctx, user, r.negotiationId);
    const auto now = ctx.clock.nowMs();
    ctx.db
        .prepare("INSERT INTO contracts(negotiation_id, user_id, product_title, quantity, "
                 "unit_price, currency, payment_terms, created_at) VALUES (?,?,?,?,?,?,?,?)")
        .bind(1, row.id)
        .bind(2, user.id)
        .bind(3, r.productTitle)
        .bind(4, r.quantity)
        .bind(5, r.unitPrice)
        .bind(6, r.currency)
        .bind(7, r.paymentTerms)
        .bind(8, now)
        .run();
    const auto contractId = ctx.db.lastInsertId();
    notify(ctx, user.id, "contract", "Contract started", r.productTitle + " · " + r.paymentTerms,
           now);
    const std::int64_t other = row.buyerId == user.id ? row.sellerUserId.value_or(0) : row.buyerId;
    if (other != 0)
        notify(ctx, other, "contract", "A contract was started with you", r.productTitle, now);
    tx.commit();
    return {{"id", contractId}, {"negotiation_id", row.id}, {"status", "draft"}};
}

void rateNegotiation(http::Context& ctx, const User& user, std::int64_t id, int score,
                     const std::optional<std::string>& comment) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    const auto row = loadOwn(ctx, user, id);
    auto exists = ctx.db.prepare("SELECT 1 FROM ratings WHERE negotiation_id = ? AND user_id = ?");
    exists.bind(1, row.id).bind(2, user.id);
    if (exists.step()) throw http::conflict("This negotiation is already rated");
    ctx.db
        .prepare("INSERT INTO ratings(negotiation_id, user_id, score, comment, created_at) "
                 "VALUES (?,?,?,?,?)")
        .bind(1, row.id)
        .bind(2, user.id)
        .bind(3, score)
        .bind(4, comment)
        .bind(5, ctx.clock.nowMs())
        .run();
    tx.commit();
}

} // namespace tessam::services
