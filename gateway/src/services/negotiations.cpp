#include "services/negotiations.hpp"

#include "market/matching.hpp"
#include "market/report.hpp"
#include "services/human_steps.hpp"
#include "services/inquiries.hpp"
#include "services/market_data.hpp"
#include "services/notifications.hpp"
#include "services/strategy.hpp"
#include "store/catalogue_store.hpp"
#include "store/inquiry_store.hpp"
#include "store/negotiation_store.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tessam::services {

namespace {

NegotiationRow rowOf(store::NegotiationRecord&& n) {
    NegotiationRow r;
    r.id = n.id;
    r.buyerId = n.buyerId;
    r.sellerId = n.sellerId;
    r.sellerUserId = n.sellerUserId;
    r.purchaseRequestId = n.purchaseRequestId;
    r.sellerName = std::move(n.sellerName);
    r.sellerContact = std::move(n.sellerContact);
    r.sellerPhone = std::move(n.sellerPhone);
    r.sellerEmail = std::move(n.sellerEmail);
    r.sellerWechat = std::move(n.sellerWechat);
    r.city = std::move(n.city);
    r.iso2 = std::move(n.iso2);
    r.lat = n.lat;
    r.lng = n.lng;
    r.procurementText = std::move(n.procurementText);
    const bool zh = containsCjk(r.procurementText);
    r.productTitle = zh ? std::move(n.titleZh) : std::move(n.titleEn);
    r.quantity = n.quantity;
    r.currency = std::move(n.currency);
    r.matchScore = n.matchScore;
    r.contactRevealedBy = n.contactRevealedBy;
    r.plan.openingPrice = n.openingPrice;
    r.plan.targetPrice = n.targetPrice;
    r.plan.maxRounds = static_cast<int>(n.maxRounds);
    r.plan.seed = static_cast<std::uint64_t>(n.seed);
    r.plan.startedAtMs = n.startedAt;
    r.plan.zh = zh;
    r.plan.productTitle = r.productTitle;
    r.plan.currency = r.currency;
    r.plan.quantity = r.quantity;
    return r;
}

bool isParticipant(const NegotiationRow& r, const User& user) {
    return r.buyerId == user.id || (r.sellerUserId && *r.sellerUserId == user.id);
}

BoardNode nodeOf(const NegotiationRow& r, const market::NegotiationState& s, const User& viewer) {
    BoardNode n;
    n.id = r.id;
    n.state = s;
    n.state.messages.clear(); // the board shows where a negotiation stands, not its messages
    n.matchScore = r.matchScore;
    n.targetPrice = r.plan.targetPrice;
    n.currency = r.currency;
    n.maxRounds = r.plan.maxRounds;
    n.unlocked = r.contactRevealedBy.has_value();
    if (n.unlocked) n.realName = r.buyerId == viewer.id ? r.sellerName : std::string("Buyer");
    n.iso2 = r.iso2;
    n.city = r.city;
    n.customerType = customerTypeOf(s);
    n.productTitle = r.productTitle;
    n.lat = r.lat;
    n.lng = r.lng;
    return n;
}

ActiveConnection connectionOf(const NegotiationRow& r, const market::NegotiationState& s) {
    return {r.id, r.lat, r.lng, r.city, s.stage};
}

ChatMessage humanMessage(std::int64_t id, const std::string& role, const std::string& content,
                         std::int64_t at) {
    const bool filtered = carriesContact(content);
    return {"m-" + std::to_string(id),
            role,
            filtered ? std::string("[contact details hidden]") : content,
            filtered,
            "",
            at};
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

std::vector<LiveNegotiation> liveNegotiations(store::Connection& c, const User& user,
                                              std::int64_t now) {
    std::vector<LiveNegotiation> out;
    for (auto& n : store::NegotiationStore(c).ofUser(user.id)) {
        auto row = rowOf(std::move(n));
        auto state = market::negotiationAt(row.plan, now);
        out.push_back({std::move(row), std::move(state)});
    }
    return out;
}

std::optional<NegotiationRow> ownNegotiation(store::Connection& c, const User& user,
                                             std::int64_t id) {
    auto n = store::NegotiationStore(c).byId(id);
    if (!n) return std::nullopt;
    auto row = rowOf(std::move(*n));
    if (!isParticipant(row, user)) return std::nullopt;
    return row;
}

Result<Board> startMatching(const Env& env, const User& user, const MatchStartRequest& r) {
    return guarded("start matching", [&]() -> Result<Board> {
        std::vector<ProductRow> products;
        {
            auto rd = env.db.read();
            products = store::CatalogueStore(*rd).products();
        }
        const auto now = env.clock.nowMs();
        // The report the buyer read names the candidates: its own picks from the quotes of the
        // buyer's latest inquiry with this text, at the opening price each supplier quoted.
        struct Lock {
            std::int64_t productId = 0;
            double score = 0, opening = 0;
        };
        std::vector<Lock> locks;
        std::optional<std::int64_t> inquiryId;
        std::size_t considered = 0;
        {
            auto rd = env.db.read();
            inquiryId = store::InquiryStore(*rd).latestInquiryWithText(user.id, r.text);
            if (inquiryId) {
                const auto quotes = arrivedQuotes(*rd, *inquiryId, now);
                considered = quotes.size();
                for (const auto& pick : market::pickCandidates(quotes, weightsOn(*rd, user)))
                    locks.push_back({quotes[pick.index].productId, quotes[pick.index].matchScore,
                                     quotes[pick.index].unitPrice});
            }
        }
        if (locks.empty()) {
            // No inquiry, or none of its quotes in yet: the best matches at their list price.
            auto matches = market::rankCandidates(
                r.text, candidatesOf(products), market::kMatchFloor, static_cast<std::size_t>(r.topK));
            considered = matches.size();
            for (const auto& m : matches) {
                if (locks.size() >= static_cast<std::size_t>(kLockedCandidates)) break;
                const auto* p = findProduct(products, m.id);
                locks.push_back({m.id, m.score, (p->priceMin + p->priceMax) / 2.0});
            }
        }
        if (locks.empty()) return invalid("no supplier matches this request");
        const auto strategy = negotiationTerms(env, user);
        if (!strategy) return strategy.error();
        const int maxRounds = std::clamp(strategy->maxRounds, 1, 20);
        const double strategyTarget = strategy->targetPrice;

        std::vector<std::int64_t> created;
        {
            auto w = env.db.write();
            store::NegotiationStore negotiations(*w);
            for (const auto& lock : locks) {
                const auto* p = findProduct(products, lock.productId);
                if (!p) continue;
                const double opening = std::max(0.01, std::round(lock.opening * 100.0) / 100.0);
                const double target =
                    strategyTarget > 0 ? strategyTarget : std::round(opening * 88.0) / 100.0;
                created.push_back(negotiations.add({user.id, p->sellerId, p->id, inquiryId, r.text,
                                                    r.quantity, r.currency, lock.score, opening,
                                                    target, maxRounds, freshSeed(), now}));
                if (p->sellerUserId)
                    notify(*w, *p->sellerUserId, "negotiation",
                           "A buyer's agent started negotiating", utf8Prefix(r.text, 80), now);
            }
            notify(*w, user.id, "negotiation", "AI negotiation started",
                   std::to_string(created.size()) +
                       " candidates locked for: " + utf8Prefix(r.text, 60),
                   now);
            w.commit();
        }

        Board board;
        auto rd = env.db.read();
        for (auto id : created) {
            const auto row = ownNegotiation(*rd, user, id);
            if (!row) continue;
            const auto state = market::negotiationAt(row->plan, now);
            board.nodes.push_back(nodeOf(*row, state, user));
            board.connections.push_back(connectionOf(*row, state));
        }
        board.cascade.totalScanned = products.size();
        board.cascade.filteredByVector = considered;
        board.cascade.deepNegotiation = created.size();
        return board;
    });
}

Result<Board> negotiationBoard(const Env& env, const User& user) {
    return guarded("negotiation board", [&]() -> Result<Board> {
        auto rd = env.db.read();
        const auto live = liveNegotiations(*rd, user, env.clock.nowMs());
        Board board;
        for (const auto& [r, s] : live) {
            board.nodes.push_back(nodeOf(r, s, user));
            if (s.stage == "locked")
                ++board.cascade.locked;
            else if (s.stage == "terminated")
                ++board.cascade.terminated;
            else {
                ++board.cascade.deepNegotiation;
                board.connections.push_back(connectionOf(r, s));
            }
        }
        board.cascade.totalScanned =
            live.empty() ? 0 : static_cast<std::size_t>(store::CatalogueStore(*rd).productCount());
        board.cascade.filteredByVector = live.size();
        return board;
    });
}

Result<NegotiationDetail> negotiationDetail(const Env& env, const User& user, std::int64_t id) {
    return guarded("negotiation detail", [&]() -> Result<NegotiationDetail> {
        auto rd = env.db.read();
        const auto row = ownNegotiation(*rd, user, id);
        if (!row) return notFound("Negotiation not found");
        const auto now = env.clock.nowMs();
        const auto s = market::negotiationAt(row->plan, now);

        std::vector<ChatMessage> all;
        int index = 0;
        for (const auto& m : s.messages)
            all.push_back({"a-" + std::to_string(row->id) + "-" + std::to_string(index++),
                           m.senderRole, m.content, false, "tessam-sim-1", m.atMs});
        store::NegotiationStore negotiations(*rd);
        for (const auto& m : negotiations.messages(row->id))
            all.push_back(humanMessage(m.id, m.senderRole, m.content, m.createdAt));
        std::stable_sort(all.begin(), all.end(), [](const ChatMessage& a, const ChatMessage& b) {
            return a.atMs < b.atMs;
        });

        NegotiationDetail d;
        d.id = row->id;
        d.buyerId = row->buyerId;
        d.sellerId = row->sellerUserId.value_or(0);
        d.purchaseRequestId = row->purchaseRequestId;
        d.status = s.stage;
        d.totalRounds = row->plan.maxRounds;
        d.currentRound = s.round;
        d.startedAtMs = row->plan.startedAtMs;
        d.lastMessageAtMs = row->plan.startedAtMs;
        for (const auto& m : all)
            d.lastMessageAtMs = std::max(d.lastMessageAtMs, m.atMs);
        d.messages = std::move(all);
        d.contactRevealedBy = row->contactRevealedBy;
        if (auto c = negotiations.latestConfirmation(row->id)) {
            const auto settled = settleConfirmation(*c, now);
            d.human = confirmationOf(settled, row->id);
            if (settled.status == "confirmed" && s.stage == "locked") {
                DealConfirmation deal;
                deal.negotiationId = row->id;
                deal.buyerId = row->buyerId;
                deal.sellerId = row->sellerUserId.value_or(0);
                deal.quantity = row->quantity;
                deal.unitPrice = s.currentPrice;
                deal.totalPrice = std::round(s.currentPrice * row->quantity * 100.0) / 100.0;
                deal.feeRate = 0.01;
                deal.feeTotal = std::round(deal.totalPrice * deal.feeRate * 100.0) / 100.0;
                deal.currency = row->currency;
                deal.confirmedAtMs = *settled.confirmedAt;
                deal.createdAtMs = settled.requestedAt;
                d.deal = deal;
            }
        }
        return d;
    });
}

Result<ChatMessage> postMessage(const Env& env, const User& user, std::int64_t id,
                                const std::string& content) {
    return guarded("post message", [&]() -> Result<ChatMessage> {
        auto w = env.db.write();
        const auto row = ownNegotiation(*w, user, id);
        if (!row) return notFound("Negotiation not found");
        const auto now = env.clock.nowMs();
        const std::string role = row->buyerId == user.id ? "buyer" : "seller";
        const auto messageId =
            store::NegotiationStore(*w).addMessage(row->id, role, user.id, content, now);
        w.commit();
        return humanMessage(messageId, role, content, now);
    });
}

} // namespace tessam::services
