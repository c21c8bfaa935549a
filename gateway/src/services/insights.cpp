/*
 * Builds the home-screen, category, map and deal-result answers from the user's negotiations, each
 * replayed to the current clock by market::negotiationAt, plus a few direct SQL counts. myDeals,
 * customerTypes, alerts and digest summarise that replayed state; alerts and myDeals also query
 * pending human confirmations once per negotiation. The three geo functions aggregate the same
 * counterpart points by country, by city or into one page of a city. dealResults first writes a
 * deal_results row for each locked negotiation the seller owns, then reads them back, and
 * confirmDealResult marks one as confirmed. Each block of SQL runs under ctx.db.lock().
 */
#include "services/insights.hpp"

#include "http/api_error.hpp"
#include "market/catalogue.hpp"
#include "market/random.hpp"
#include "services/market_data.hpp"
#include "services/negotiations.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace tessam::services {

namespace {

// A stored negotiation paired with the state its plan reaches at the moment it was read.
struct Live {
    NegotiationRow row;
    market::NegotiationState state;
};

// Reads the clock once so every negotiation in one call is replayed at the same instant; stage,
// round and stall reason come from the plan, not from stored columns, so they advance as time
// passes without any write.
std::vector<Live> liveNegotiations(http::Context& ctx, const User& user) {
    std::vector<Live> out;
    const auto now = ctx.clock.nowMs();
    for (auto& row : loadNegotiations(ctx, user)) {
        auto state = market::negotiationAt(row.plan, now);
        out.push_back({std::move(row), std::move(state)});
    }
    return out;
}

// Counts only pending confirmations addressed to this user that have not expired at now, so an
// expired request stops counting without being written. Callers run it once per negotiation.
int pendingConfirmationsFor(http::Context& ctx, const User& user, std::int64_t negotiationId) {
    auto guard = ctx.db.lock();
    auto st = ctx.db.prepare("SELECT COUNT(*) FROM human_confirmations WHERE negotiation_id = ? "
                             "AND counterparty_id = ? AND status = 'pending' AND expires_at > ?");
    st.bind(1, negotiationId).bind(2, user.id).bind(3, ctx.clock.nowMs());
    st.step();
    return static_cast<int>(st.int64(0));
}

// A point for each of the user's counterparts: the sellers a buyer negotiates with; for a seller,
// the buyers of the pool who look for what it sells. Without a user, every synthetic supplier.
struct Point {
    // id carries a prefix naming its source ("S-" synthetic seller, "B-" pool buyer, "N-"
    // negotiation), so numeric ids from different tables do not clash in one list.
    std::string id, name, type, city, iso2;
    double lat = 0, lng = 0;
};

// A guest sees every synthetic seller typed "potential". A seller first gets the pool buyers whose
// interests text contains a category of one of its products; the empty-category guard keeps instr
// from matching every buyer, and DISTINCT lists a buyer once even when several products match.
std::vector<Point> counterparts(http::Context& ctx, const std::optional<User>& user) {
    std::vector<Point> out;
    if (!user) {
        auto guard = ctx.db.lock();
        auto st =
            ctx.db.prepare("SELECT id, name, city, iso2, lat, lng FROM sellers WHERE is_synth = 1");
        while (st.step())
            out.push_back({"S-" + std::to_string(st.int64(0)), st.text(1), "potential", st.text(2),
                           st.text(3), st.real(4), st.real(5)});
        return out;
    }
    if (user->role == "seller") {
        auto guard = ctx.db.lock();
        auto st = ctx.db.prepare(
            "SELECT DISTINCT b.id, b.name, b.customer_type, b.city, b.iso2, b.lat, b.lng FROM "
            "buyers b JOIN products p ON instr(b.interests, p.category) > 0 AND p.category <> '' "
            "JOIN sellers s ON s.id = p.seller_id WHERE s.user_id = ? ORDER BY b.id");
        st.bind(1, user->id);
        while (st.step())
            out.push_back({"B-" + std::to_string(st.int64(0)), st.text(1), st.text(2), st.text(3),
                           st.text(4), st.real(5), st.real(6)});
    }
    for (const auto& live : liveNegotiations(ctx, *user)) {
        // Only negotiations in which the user is the buyer add points, so a seller's own sales
        // negotiations are skipped here and a seller's map shows pool buyers.
        if (live.row.buyerId != user->id) continue;
        out.push_back({"N-" + std::to_string(live.row.id), live.row.sellerName,
                       customerTypeOf(live.state), live.row.city, live.row.iso2, live.row.lat,
                       live.row.lng});
    }
    return out;
}

} // namespace

// Groups the user's negotiations into deals and counts each deal's outcomes, plus totals over all
// deals.
json myDeals(http::Context& ctx, const User& user) {
    struct Deal {
        json key;
        std::string product;
        std::int64_t quantity = 0;
        int total = 0, negotiating = 0, completed = 0, terminated = 0, pending = 0, stalled = 0;
        std::map<std::string, int> stallReasons;
    };
    std::vector<Deal> deals;
    int active = 0, pendingAll = 0, completedAll = 0;
    for (const auto& live : liveNegotiations(ctx, user)) {
        const auto& r = live.row;
        // A negotiation joins a deal by purchase request id, or by its procurement text when it
        // has none. Two negotiations under request 7 share one deal, as do two without a request
        // that both read "LED strips"; a numeric key never equals a text key.
        const json key = r.purchaseRequestId ? json(*r.purchaseRequestId) : json(r.procurementText);
        auto it =
            std::find_if(deals.begin(), deals.end(), [&](const Deal& d) { return d.key == key; });
        if (it == deals.end()) {
            // The first negotiation of a key fixes the deal's product text and quantity; later
            // ones only add to the counts.
            Deal fresh;
            fresh.key = key;
            fresh.product = r.procurementText;
            fresh.quantity = r.quantity;
            deals.push_back(std::move(fresh));
            it = deals.end() - 1;
        }
        it->total++;
        const auto& stage = live.state.stage;
        // Locked counts as completed, terminated on its own, and every other stage as negotiating
        // and active.
        if (stage == "locked") {
            it->completed++;
            completedAll++;
        } else if (stage == "terminated") {
            it->terminated++;
        } else {
            it->negotiating++;
            active++;
        }
        // A stall is counted apart from the stage, so one negotiation can be both negotiating and
        // stalled.
        if (!live.state.stallReason.empty()) {
            it->stalled++;
            it->stallReasons[live.state.stallReason]++;
        }
        // Pending confirmations are queried per negotiation and added to both the deal and the
        // summary.
        const int pending = pendingConfirmationsFor(ctx, user, r.id);
        it->pending += pending;
        pendingAll += pending;
    }
    json list = json::array();
    for (const auto& d : deals) {
        json worst = nullptr;
        int most = 0;
        // Only a strictly larger count replaces the current worst, and the map iterates reasons in
        // sorted order, so a tie goes to the alphabetically first reason: {"a": 2, "b": 2} gives
        // "a". With no stalls it stays null.
        for (const auto& [reason, n] : d.stallReasons)
            if (n > most) {
                most = n;
                worst = reason;
            }
        // A text key leaves purchase_request_id null.
        list.push_back({{"purchase_request_id", d.key.is_number() ? d.key : json()},
                        {"product_name", d.product},
                        {"quantity", d.quantity},
                        {"total_negotiations", d.total},
                        {"negotiating", d.negotiating},
                        {"completed", d.completed},
                        {"terminated", d.terminated},
                        {"pending_action", d.pending},
                        {"stalled_total", d.stalled},
                        {"stalled_worst", worst}});
    }
    return {{"summary",
             {{"active_negotiations", active},
              {"pending_action", pendingAll},
              {"completed", completedAll}}},
            {"deals", list}};
}

// Lists all seven types in a fixed order, each with a count; counts[t] yields zero for a type no
// negotiation has.
json customerTypes(http::Context& ctx, const User& user) {
    static const char* kTypes[] = {"strategic", "key",     "intent", "potential",
                                   "new",       "dormant", "churned"};
    std::map<std::string, int> counts;
    for (const auto& live : liveNegotiations(ctx, user))
        counts[customerTypeOf(live.state)]++;
    json list = json::array();
    for (const char* t : kTypes)
        list.push_back({{"type", t}, {"count", counts[t]}});
    return list;
}

// Adds at most three alerts, in the order high, medium, low, each only when its count is above
// zero.
json alerts(http::Context& ctx, const User& user) {
    json list = json::array();
    int stalled = 0, pending = 0, terminated = 0;
    for (const auto& live : liveNegotiations(ctx, user)) {
        if (!live.state.stallReason.empty()) stalled++;
        if (live.state.stage == "terminated") terminated++;
        pending += pendingConfirmationsFor(ctx, user, live.row.id);
    }
    if (pending > 0)
        list.push_back({{"level", "high"},
                        {"title", std::to_string(pending) + " confirmation(s) wait for you"},
                        {"detail", "A counterpart asked you to confirm a negotiation."},
                        {"action", "Open the conversation and confirm"}});
    if (stalled > 0)
        list.push_back(
            {{"level", "medium"},
             {"title", std::to_string(stalled) + " negotiation(s) stalled"},
             {"detail", "The counterpart's AI is unavailable; they resume on their own."},
             {"action", "Check the customer categories"}});
    if (terminated > 0)
        list.push_back(
            {{"level", "low"},
             {"title", std::to_string(terminated) + " negotiation(s) ended without a deal"},
             {"detail", "The price gap stayed too wide or the round limit was reached."},
             {"action", "Rate them to tune your agent"}});
    return {{"alerts", list}};
}

// Each bound belongs to the higher band: 999.99 is "under_1k", 1000 is "1k_10k".
std::string amountBand(double amount) {
    if (amount < 1'000) return "under_1k";
    if (amount < 10'000) return "1k_10k";
    if (amount < 100'000) return "10k_100k";
    if (amount < 1'000'000) return "100k_1m";
    return "over_1m";
}

// Any score above 5 reads "excellent" and any below 3, zero or negative included, reads "poor".
std::string ratingWord(int score) {
    if (score >= 5) return "excellent";
    if (score == 4) return "good";
    if (score == 3) return "fair";
    return "poor";
}

// Worked example: 13:45 UTC gives hour 13, start 12, "12:00-14:00"; 23:10 gives start 22 and end
// (22 + 2) % 24 = 0, "22:00-00:00".
std::string digestSlot(std::int64_t nowMs) {
    const auto hour = static_cast<int>((nowMs / 3'600'000) % 24);
    const int start = hour - hour % 2;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:00-%02d:00", start, (start + 2) % 24);
    return buf;
}

json digest(http::Context& ctx, const User& user) {
    const auto now = ctx.clock.nowMs();
    // The same two-hour window digestSlot names, as its start in epoch milliseconds.
    const auto slotStart = now - now % (2 * 3'600'000);
    int inquiries = 0, quotes = 0, deals = 0;
    bool baseline = false;
    {
        auto guard = ctx.db.lock();
        auto created = ctx.db.prepare("SELECT created_at FROM users WHERE id = ?");
        created.bind(1, user.id);
        created.step();
        // The first window of an account would count its whole history as new, so it is a baseline.
        baseline = created.int64(0) >= slotStart;
        auto inq =
            ctx.db.prepare("SELECT COUNT(*) FROM inquiries WHERE user_id = ? AND created_at >= ?");
        inq.bind(1, user.id).bind(2, slotStart);
        inq.step();
        inquiries = static_cast<int>(inq.int64(0));
        // Counts only quotes that answer and have arrived within [slotStart, now], so arrivals
        // planned for later in the window do not count yet.
        auto q =
            ctx.db.prepare("SELECT COUNT(*) FROM quotes q JOIN inquiries i ON i.id = q.inquiry_id "
                           "WHERE i.user_id = ? AND q.responds = 1 AND q.arrives_at >= ? AND "
                           "q.arrives_at <= ?");
        q.bind(1, user.id).bind(2, slotStart).bind(3, now);
        q.step();
        quotes = static_cast<int>(q.int64(0));
    }
    // A deal is new when its negotiation is locked and settled at or after the window's start.
    for (const auto& live : liveNegotiations(ctx, user))
        if (live.state.stage == "locked" && live.state.settledAtMs &&
            *live.state.settledAtMs >= slotStart)
            deals++;
    // A baseline still reports its slot and real_sellers, but has_changes ends up false.
    if (baseline) inquiries = quotes = deals = 0;
    return {{"has_changes", inquiries + quotes + deals > 0},
            {"new_inquiries", inquiries},
            {"new_quotes", quotes},
            {"new_deals", deals},
            {"real_sellers", countRealSellers(ctx)},
            {"slot", digestSlot(now)},
            {"baseline", baseline}};
}

// Each country's lat and lng are the mean of its points. The map orders countries by iso2, and the
// stable sort by count, largest first, keeps that order among ties.
json geoCountries(http::Context& ctx, const std::optional<User>& user) {
    struct Agg {
        double lat = 0, lng = 0;
        int count = 0;
    };
    std::map<std::string, Agg> byCountry;
    for (const auto& p : counterparts(ctx, user)) {
        auto& a = byCountry[p.iso2];
        a.lat += p.lat;
        a.lng += p.lng;
        a.count++;
    }
    json list = json::array();
    for (const auto& [iso2, a] : byCountry)
        list.push_back({{"iso2", iso2},
                        {"lat", a.lat / a.count},
                        {"lng", a.lng / a.count},
                        {"customer_count", a.count}});
    std::stable_sort(list.begin(), list.end(), [](const json& a, const json& b) {
        return a["customer_count"].get<int>() > b["customer_count"].get<int>();
    });
    return list;
}

// Same averaging as geoCountries, limited to one country; cities come out ordered by name, with no
// sort by count.
json geoCities(http::Context& ctx, const std::optional<User>& user, const std::string& iso2) {
    struct Agg {
        double lat = 0, lng = 0;
        int count = 0;
    };
    std::map<std::string, Agg> byCity;
    for (const auto& p : counterparts(ctx, user)) {
        if (p.iso2 != iso2) continue;
        auto& a = byCity[p.city];
        a.lat += p.lat;
        a.lng += p.lng;
        a.count++;
    }
    json list = json::array();
    for (const auto& [city, a] : byCity)
        list.push_back({{"city", city},
                        {"lat", a.lat / a.count},
                        {"lng", a.lng / a.count},
                        {"customer_count", a.count}});
    return list;
}

// page is 1-based: page 2 with pageSize 10 gives start 10 and keeps the points at match positions
// 10 to 19. total counts every match, in or out of the page. An empty iso2 matches the city in any
// country.
json geoCityCustomers(http::Context& ctx, const std::optional<User>& user, const std::string& city,
                      const std::string& iso2, int page, int pageSize) {
    json items = json::array();
    int total = 0;
    const int start = (page - 1) * pageSize;
    for (const auto& p : counterparts(ctx, user)) {
        if (p.city != city || (!iso2.empty() && p.iso2 != iso2)) continue;
        if (total >= start && total < start + pageSize)
            items.push_back({{"id", p.id}, {"name", p.name}, {"customer_type", p.type}});
        total++;
    }
    return {{"items", items}, {"total", total}, {"page", page}, {"page_size", pageSize}};
}

// Writes before reading, in one transaction, so results become visible the first time the seller
// opens them.
json dealResults(http::Context& ctx, const User& user) {
    const auto now = ctx.clock.nowMs();
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    // A seller's locked negotiations become deal results the first time the seller looks.
    for (const auto& live : liveNegotiations(ctx, user)) {
        // Only negotiations sold through this user's account; a synthetic seller has no
        // sellerUserId.
        if (!live.row.sellerUserId || *live.row.sellerUserId != user.id) continue;
        if (live.state.stage != "locked") continue;
        // INSERT OR IGNORE leaves a row that conflicts with an existing one untouched, so looking
        // again keeps a confirmed status and the first created_at.
        ctx.db
            .prepare(
                "INSERT OR IGNORE INTO deal_results(negotiation_id, status, created_at) VALUES "
                "(?, 'pending_confirm', ?)")
            .bind(1, live.row.id)
            .bind(2, live.state.settledAtMs.value_or(now))
            .run();
    }
    tx.commit();
    // Read after the commit so rows inserted just above appear, newest id first. The last column
    // is the buyer's rating of the negotiation, NULL when the buyer gave none.
    auto st = ctx.db.prepare(
        "SELECT d.id, d.status, d.negotiation_id, n.buyer_id, n.quantity, n.opening_price, n.seed, "
        "p.lead_time_days, (SELECT score FROM ratings r WHERE r.negotiation_id = n.id AND "
        "r.user_id = n.buyer_id) FROM deal_results d JOIN negotiations n ON n.id = "
        "d.negotiation_id JOIN sellers s ON s.id = n.seller_id JOIN products p ON p.id = "
        "n.product_id WHERE s.user_id = ? ORDER BY d.id DESC");
    st.bind(1, user.id);
    json list = json::array();
    while (st.step()) {
        char hash[72];
        // A stand-in for the evidence digest: stable per negotiation, 64 hex digits like SHA-256.
        std::snprintf(hash, sizeof hash, "%016llx%016llx%016llx%016llx",
                      static_cast<unsigned long long>(st.int64(6)),
                      static_cast<unsigned long long>(market::mix(st.int64(6), 1)),
                      static_cast<unsigned long long>(market::mix(st.int64(6), 2)),
                      static_cast<unsigned long long>(market::mix(st.int64(6), 3)));
        list.push_back(
            {{"id", st.int64(0)},
             {"status", st.text(1)},
             {"negotiation_id", st.int64(2)},
             {"counterparty_id", st.int64(3)},
             {"deal_amount_range", amountBand(st.real(5) * static_cast<double>(st.int64(4)))},
             {"performance_rating",
              st.isNull(8) ? json() : json(ratingWord(static_cast<int>(st.int64(8))))},
             {"lead_time_days", st.isNull(7) ? json() : json(st.int64(7))},
             {"evidence_hash", hash},
             // The seller's own agent registers the result; the seller confirms it.
             {"registrar_id", user.id},
             {"ai_model_used", "tessam-sim-1"}});
    }
    return {{"results", list}};
}

// The join checks ownership, so another seller's result is as missing as one that does not exist.
// Confirming again sets confirmed_at to the new time.
void confirmDealResult(http::Context& ctx, const User& user, std::int64_t id) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    auto st = ctx.db.prepare("SELECT d.status FROM deal_results d JOIN negotiations n ON n.id = "
                             "d.negotiation_id JOIN sellers s ON s.id = n.seller_id WHERE d.id = ? "
                             "AND s.user_id = ?");
    st.bind(1, id).bind(2, user.id);
    if (!st.step()) throw http::notFound("Deal result not found");
    ctx.db.prepare("UPDATE deal_results SET status = 'confirmed', confirmed_at = ? WHERE id = ?")
        .bind(1, ctx.clock.nowMs())
        .bind(2, id)
        .run();
    tx.commit();
}

} // namespace tessam::services
