/*
 * Turns stored negotiation records into NegotiationRow values and replays them with
 * market::negotiationAt, so stage, round, price and agent messages are derived from a plan (terms,
 * seed, start) at read time, not stored round by round. startMatching chooses candidates, derives
 * each plan's terms, computes its outcome up front, schedules starts within the buyer's
 * concurrency, stores the negotiations and dates their outcome notices. negotiationBoard and
 * negotiationDetail first call planNegotiations so records without a plan get one written, then
 * read. People's chat messages are stored, while the counterpart agent's replies are generated on
 * each read from the message id and the negotiation's seed.
 */
#include "services/negotiations.hpp"

#include "market/matching.hpp"
#include "market/random.hpp"
#include "market/report.hpp"
#include "services/human_steps.hpp"
#include "services/inquiries.hpp"
#include "services/market_data.hpp"
#include "services/notifications.hpp"
#include "services/strategy.hpp"
#include "store/account_store.hpp"
#include "store/catalogue_store.hpp"
#include "store/inquiry_store.hpp"
#include "store/negotiation_store.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

namespace tessam::services {

namespace {

// Rounds to the nearest cent: 10.004 gives 10.00, 10.006 gives 10.01.
double roundCents(double v) {
    return std::round(v * 100.0) / 100.0;
}

// Maps a record's stored columns onto the replay plan; a record still without beganAt gets one
// from legacyPlan in rowOf before this runs.
market::NegotiationPlan planOf(const store::NegotiationRecord& n) {
    market::NegotiationPlan p;
    p.beganAtMs = n.plan.beganAt;
    p.seller = {n.openingPrice, n.plan.sellerFloor, n.plan.sellerStepPct};
    p.buyer = {n.targetPrice, n.plan.buyerLimit, n.plan.buyerStepPct};
    p.maxRounds = static_cast<int>(n.maxRounds);
    p.autoAcceptPct = n.plan.autoAcceptPct;
    p.replyTimeoutMs = n.plan.replyTimeoutMs;
    p.stallReason = n.plan.stallReason;
    p.seed = static_cast<std::uint64_t>(n.seed);
    return p;
}

// Declared ahead because rowOf calls it and its definition comes later in the namespace.
store::PlanColumns legacyPlan(const store::NegotiationRecord& n);

NegotiationRow rowOf(store::NegotiationRecord&& n) {
    NegotiationRow r;
    // Gives a record with no start the default-term plan in memory only; planNegotiations is what
    // saves it.
    if (!n.plan.beganAt) n.plan = legacyPlan(n);
    r.plan = planOf(n);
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
    r.buyerCompany = std::move(n.buyerCompany);
    r.city = std::move(n.city);
    r.iso2 = std::move(n.iso2);
    r.lat = n.lat;
    r.lng = n.lng;
    r.procurementText = std::move(n.procurementText);
    r.titleZh = std::move(n.titleZh);
    r.titleEn = std::move(n.titleEn);
    // The default product title follows the language of the request: CJK text picks the Chinese
    // title.
    r.productTitle = r.titleIn(containsCjk(r.procurementText) ? "zh" : "en");
    r.quantity = n.quantity;
    r.currency = std::move(n.currency);
    r.matchScore = n.matchScore;
    r.contactRevealedBy = n.contactRevealedBy;
    r.moq = n.productMoq;
    r.leadDays = n.productLeadDays;
    r.seed = n.seed;
    return r;
}

// A participant is the buyer or the account behind a registered seller; a synthetic seller has no
// account, so only its buyer qualifies.
bool isParticipant(const NegotiationRow& r, const User& user) {
    return r.buyerId == user.id || (r.sellerUserId && *r.sellerUserId == user.id);
}

BoardNode nodeOf(const NegotiationRow& r, const market::NegotiationState& s, const User& viewer,
                 const std::string& lang) {
    BoardNode n;
    n.id = r.id;
    n.state = s;
    n.state.messages.clear(); // the board shows where a negotiation stands, not its messages
    n.matchScore = r.matchScore;
    // targetPrice is the buyer's opening, from the plan.
    n.targetPrice = r.plan.buyer.opening;
    n.currency = r.currency;
    n.maxRounds = r.plan.maxRounds;
    // The counterpart's name is what revealing the contact buys, so it stays hidden until then.
    n.unlocked = r.contactRevealedBy.has_value();
    // The buyer sees the seller's name and the seller sees the buyer's company.
    if (n.unlocked) n.realName = r.buyerId == viewer.id ? r.sellerName : r.buyerCompany;
    n.iso2 = r.iso2;
    n.city = r.city;
    n.customerType = customerTypeOf(s);
    n.productTitle = r.titleIn(lang);
    n.lat = r.lat;
    n.lng = r.lng;
    return n;
}

ActiveConnection connectionOf(const NegotiationRow& r, const market::NegotiationState& s) {
    return {r.id, r.lat, r.lng, r.city, s.stage};
}

// A message carrying contact details keeps its id and time but shows a fixed placeholder and sets
// the filtered flag; human messages carry no model name.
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

constexpr const char* kAgentModel = "tessam-sim-1";

// The terms both agents keep to, from the buyer's strategy, the seller's own when it is a
// registered seller, and draws from the seed for a synthetic one.
store::PlanColumns termsFor(const NegotiationTerms& buyer,
                            const std::optional<NegotiationTerms>& seller, double opening,
                            double target, std::uint64_t seed, const std::string& agentStatus) {
    store::PlanColumns p;
    // A registered seller's floor is used only when positive and not above the opening; otherwise
    // a seeded draw between 80% and 97% of the opening applies: opening 100 with a draw of 0.5
    // gives 88.50.
    if (seller && seller->floorPrice > 0 && seller->floorPrice <= opening) {
        p.sellerFloor = seller->floorPrice;
    } else {
        p.sellerFloor = roundCents(opening * (0.80 + 0.17 * market::unit(seed, 1)));
    }
    // A registered seller's concession applies even when its floor was rejected; a synthetic one
    // concedes 1.5% to 4.5% per step.
    p.sellerStepPct = seller ? seller->maxConcessionPct : 1.5 + 3.0 * market::unit(seed, 2);
    // An explicit buyer floor is raised to at least the target; without one the limit is 104% to
    // 112% of the target: target 88 with a draw of 0.25 gives 93.28.
    p.buyerLimit = buyer.floorPrice > 0
                       ? std::max(buyer.floorPrice, target)
                       : roundCents(target * (1.04 + 0.08 * market::unit(seed, 3)));
    p.buyerStepPct = buyer.maxConcessionPct;
    p.autoAcceptPct = buyer.autoAcceptPct;
    p.replyTimeoutMs = buyer.replyTimeoutMs;
    // Any agent status other than "ready" or empty becomes the plan's stall reason.
    if (agentStatus != "ready" && !agentStatus.empty()) p.stallReason = agentStatus;
    return p;
}

// Fills in when a planned negotiation runs and how it ends, from its start.
void placeAt(store::PlanColumns& p, const market::Outcome& o, std::int64_t beganAt) {
    // The outcome's times are offsets from the start; settlesAt is cleared first so columns reused
    // for a new start keep no old settlement.
    p.beganAt = beganAt;
    p.releasesAt = beganAt + o.releasesAtMs;
    p.settlesAt.reset();
    if (o.settlesAtMs) p.settlesAt = beganAt + *o.settlesAtMs;
    p.outcome = o.stage;
}

market::NegotiationPlan planFrom(const store::PlanColumns& c, double opening, double target,
                                 int maxRounds, std::uint64_t seed) {
    market::NegotiationPlan p;
    p.beganAtMs = c.beganAt;
    p.seller = {opening, c.sellerFloor, c.sellerStepPct};
    p.buyer = {target, c.buyerLimit, c.buyerStepPct};
    p.maxRounds = maxRounds;
    p.autoAcceptPct = c.autoAcceptPct;
    p.replyTimeoutMs = c.replyTimeoutMs;
    p.stallReason = c.stallReason;
    p.seed = seed;
    return p;
}

// Two decimals then the currency: "12.50 CNY".
std::string money(double v, const std::string& currency) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f %s", v, currency.c_str());
    return buf;
}

// The notices a settled negotiation gives its buyer (and a registered seller), dated when it
// settles; the notification list shows them from then on.
void announceOutcome(store::Connection& c, const NegotiationRow& row, const market::Outcome& o,
                     std::int64_t settlesAt) {
    // For example "N-42 · <English title> · 12.50 CNY".
    const auto content = "N-" + std::to_string(row.id) + " · " + row.titleIn("en") + " · " +
                         money(o.price, row.currency);
    // Only a lock tells the seller, and only a registered one; termination tells the buyer with
    // its reason, and other stages give no notice.
    if (o.stage == "locked") {
        notify(c, row.buyerId, "negotiation", "Negotiation locked", content, settlesAt);
        if (row.sellerUserId)
            notify(c, *row.sellerUserId, "negotiation", "A buyer locked a deal with you", content,
                   settlesAt);
    } else if (o.stage == "terminated") {
        notify(c, row.buyerId, "negotiation", "Negotiation terminated",
               content + " · " + o.terminatedReason, settlesAt);
    }
}

// Lower-cases ASCII bytes only and leaves UTF-8 bytes as they are, so Chinese keywords still match
// byte for byte and "MOQ" matches "moq".
bool mentions(const std::string& text, std::initializer_list<const char*> words) {
    std::string lower = text;
    for (auto& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* w : words)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

// Rows of earlier builds ran from their start with the default terms.
store::PlanColumns legacyPlan(const store::NegotiationRecord& n) {
    const auto seed = static_cast<std::uint64_t>(n.seed);
    // Default strategy, no seller terms, and the record's own agent status and seed, started at
    // its startedAt.
    auto cols = termsFor(termsOf(defaultStrategy()), std::nullopt, n.openingPrice, n.targetPrice,
                         seed, n.sellerAgentStatus);
    const auto plan =
        planFrom(cols, n.openingPrice, n.targetPrice, static_cast<int>(n.maxRounds), seed);
    placeAt(cols, market::outcomeOf(plan), n.startedAt);
    return cols;
}

} // namespace

// Query, then account, then Accept-Language: the first with a usable primary tag decides, and
// later sources are not consulted. "  zh-CN,en;q=0.8" cuts to "  zh-CN", trims and lowercases to
// "zh-cn", and gives "zh"; "fr" gives "en" even if the account says zh.
std::string pickLanguage(const std::string& query, const std::string& account,
                         const std::string& acceptLanguage) {
    auto primary = [](std::string tag) {
        const auto end = tag.find_first_of(",;");
        if (end != std::string::npos) tag.resize(end);
        while (!tag.empty() && tag.front() == ' ')
            tag.erase(tag.begin());
        for (auto& ch : tag)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return tag;
    };
    for (const auto& source : {query, account, acceptLanguage}) {
        const auto tag = primary(source);
        if (tag.empty() || tag == "*") continue;
        return tag.rfind("zh", 0) == 0 ? "zh" : "en";
    }
    return "en";
}

std::string languageFor(store::Connection& c, const User& user, const LanguageHints& hints) {
    std::string account;
    // The account is read only without a query parameter, since a query tag would win anyway.
    if (hints.query.empty())
        if (auto u = store::AccountStore(c).user(user.id)) account = u->language;
    return pickLanguage(hints.query, account, hints.acceptLanguage);
}

// Combat from round 3 on is "intent", before that "potential"; terminated by price gap is
// "churned", by anything else "dormant"; any other stage, such as scanning, is "new".
std::string customerTypeOf(const market::NegotiationState& s) {
    if (s.stage == "locked") return "key";
    if (s.stage == "terminated") return s.terminatedReason == "price_gap" ? "churned" : "dormant";
    if (s.stage == "combat") return s.round >= 3 ? "intent" : "potential";
    return "new";
}

// 15 s plus the seeded unit value times 60 s, fixed per message: a unit of 0.5 gives 45 s.
std::int64_t replyDelayMs(std::int64_t messageId) {
    return 15'000 + static_cast<std::int64_t>(
                        market::unit(static_cast<std::uint64_t>(messageId), 0x7e91) * 60'000);
}

// Messages from the seller get a fixed acknowledgment from the buyer's agent. A buyer's message is
// checked topic by topic in this order and the first match wins, so "price and delivery" gets the
// delivery answer.
std::string counterpartReply(const NegotiationRow& row, const std::string& lang,
                             const std::string& message, bool fromBuyer) {
    const bool zh = lang == "zh";
    if (!fromBuyer)
        return zh ? "收到，我方 AI 会在下一轮出价时考虑这一点。"
                  : "Noted. Our agent will take this into account in its next offer.";
    const auto n = [](std::optional<std::int64_t> v, std::int64_t fallback) {
        return std::to_string(v.value_or(fallback));
    };
    // One draw per negotiation, so capacity and scale answers stay the same on every read: 0.5
    // gives 60000 units, 7 lines and 280 employees.
    const auto pick = market::unit(static_cast<std::uint64_t>(row.seed), 0x51);
    if (mentions(message, {"起订量", "minimum order", "moq"}))
        return zh ? "这款产品的起订量是 " + n(row.moq, 100) + " 件，首单可以商量。"
                  : "Our minimum order for this product is " + n(row.moq, 100) +
                        " units; the first order is negotiable.";
    if (mentions(message, {"交货", "交期", "lead time", "delivery"}))
        return zh ? "下单后约 " + n(row.leadDays, 15) + " 天交货，急单可加急。"
                  : "Delivery takes about " + n(row.leadDays, 15) +
                        " days after the order; rush orders are possible.";
    if (mentions(message, {"月产能", "产能", "capacity"}))
        return zh ? "我们月产能约 " + std::to_string(20'000 + static_cast<int>(pick * 80'000)) +
                        " 件，可以满足贵方需求。"
                  : "Our monthly capacity is about " +
                        std::to_string(20'000 + static_cast<int>(pick * 80'000)) +
                        " units, enough for your order.";
    if (mentions(message, {"规模", "员工", "employees", "production scale"}))
        return zh ? "我们有 " + std::to_string(3 + static_cast<int>(pick * 9)) + " 条产线、约 " +
                        std::to_string(80 + static_cast<int>(pick * 400)) + " 名员工。"
                  : "We run " + std::to_string(3 + static_cast<int>(pick * 9)) +
                        " production lines with about " +
                        std::to_string(80 + static_cast<int>(pick * 400)) + " employees.";
    if (mentions(message, {"样品", "sample"}))
        return zh ? "可以先寄样，3 到 5 天发出，样品费在下单后返还。"
                  : "Samples ship within 3 to 5 days; the sample fee is refunded with the order.";
    // A quality question that also mentions a warranty falls through to the warranty answer below.
    if (mentions(message, {"质量", "质保", "quality"}) && !mentions(message, {"warranty", "售后"}))
        return zh ? "我们通过 ISO 9001 认证，出货前全检并提供检测报告。"
                  : "We are ISO 9001 certified and inspect every unit before shipment, with a "
                    "test report.";
    if (mentions(message, {"付款", "payment"}))
        return zh ? "一般为 30% 定金、发货前付清余款，支持 T/T 和信用证。"
                  : "Usually a 30% deposit and the balance before shipment, by T/T or L/C.";
    if (mentions(message, {"售后", "warranty", "after-sales"}))
        return zh ? "质保 12 个月，期间非人为损坏免费更换。"
                  : "A 12-month warranty; anything that fails in normal use is replaced free.";
    if (mentions(message, {"竞争力", "competitive", "价格", "price"}))
        return zh ? "我们再核算一下成本，下一轮报价会体现诚意。"
                  : "We will review our costs; our next offer will reflect it.";
    return zh ? "感谢您的耐心，我方正在准备下一轮报价。"
              : "Thank you for your patience; we are preparing our next offer.";
}

// Takes the run of digits at the end of the text, after trailing spaces: "N-123 " gives 123. No
// digits, or more than 15 digits, gives nothing, which keeps std::stoll within int64.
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

// Seven digits counted across spaces and hyphens mark a phone number: "138 1234-5678" reaches
// seven before the end. Any other character restarts the count. An '@' not at the start with a '.'
// after it marks an e-mail.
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

// Replays every negotiation of the user at the given time on the given connection.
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

// A negotiation the user takes no part in comes back empty, just like a missing one, so callers
// answer 404 for both.
std::optional<NegotiationRow> ownNegotiation(store::Connection& c, const User& user,
                                             std::int64_t id) {
    auto n = store::NegotiationStore(c).byId(id);
    if (!n) return std::nullopt;
    auto row = rowOf(std::move(*n));
    if (!isParticipant(row, user)) return std::nullopt;
    return row;
}

// Checks with a read first so the common case, nothing unplanned, never takes a write; then writes
// each unplanned record's default plan and commits once.
Status planNegotiations(const Env& env, const User& user) {
    return guarded("plan negotiations", [&]() -> Status {
        {
            auto r = env.db.read();
            if (!store::NegotiationStore(*r).hasUnplanned(user.id)) return Done{};
        }
        auto w = env.db.write();
        store::NegotiationStore negotiations(*w);
        for (const auto& n : negotiations.unplannedOfUser(user.id))
            negotiations.savePlan(n.id, legacyPlan(n));
        w.commit();
        return Done{};
    });
}

// Locks candidates for a request, plans and stores one negotiation each, and returns them as a
// board.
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
                // Each pick indexes the quotes it was chosen from, so the product, score and
                // opening price all come from the same quote.
                for (const auto& pick : market::pickCandidates(quotes, weightsOn(*rd, user)))
                    locks.push_back({quotes[pick.index].productId, quotes[pick.index].matchScore,
                                     quotes[pick.index].unitPrice});
            }
        }
        // Falls back to ranked catalogue matches at the midpoint of each product's price range, at
        // most kLockedCandidates of them.
        if (locks.empty()) {
            // No inquiry, or none of its quotes in yet: the best matches at their list price.
            auto matches =
                market::rankCandidates(r.text, candidatesOf(products), market::kMatchFloor,
                                       static_cast<std::size_t>(r.topK));
            considered = matches.size();
            for (const auto& m : matches) {
                if (locks.size() >= static_cast<std::size_t>(kLockedCandidates)) break;
                const auto* p = findProduct(products, m.id);
                locks.push_back({m.id, m.score, (p->priceMin + p->priceMax) / 2.0});
            }
        }
        if (locks.empty()) return invalid("no supplier matches this request");
        // The buyer's terms are read before any write, so a failure here stores nothing.
        const auto strategy = negotiationTerms(env, user);
        if (!strategy) return strategy.error();

        std::vector<std::int64_t> created;
        {
            auto w = env.db.write();
            store::NegotiationStore negotiations(*w);
            // Each draw of a negotiation comes from who negotiates what, and how many the buyer
            // started before it: the same requests give the same negotiations on every run.
            auto ordinal = static_cast<std::uint64_t>(negotiations.countOfBuyer(user.id));
            struct Planned {
                store::NewNegotiation n;
                market::Outcome outcome;
            };
            std::vector<Planned> planned;
            std::vector<std::int64_t> durations;
            for (const auto& lock : locks) {
                const auto* p = findProduct(products, lock.productId);
                // A candidate whose product is no longer in the catalogue is skipped, so fewer
                // negotiations than candidates may be created.
                if (!p) continue;
                // The opening is at least 0.01; the target is the buyer's target capped at the
                // opening, or else 88% of it: opening 50 gives 44.00.
                const double opening = std::max(0.01, roundCents(lock.opening));
                const double target = strategy->targetPrice > 0
                                          ? std::min(strategy->targetPrice, opening)
                                          : roundCents(opening * 0.88);
                // The seed mixes user, product and ordinal; the final shift clears the top bit so
                // it fits SQLite's signed integer.
                const auto seed = market::mix(market::mix(static_cast<std::uint64_t>(user.id),
                                                          static_cast<std::uint64_t>(p->id)),
                                              ordinal++) >>
                                  1;
                std::optional<NegotiationTerms> sellerTerms;
                if (p->sellerUserId) sellerTerms = negotiationTermsOn(*w, *p->sellerUserId);
                auto cols = termsFor(*strategy, sellerTerms, opening, target, seed,
                                     negotiations.sellerAgentStatus(p->sellerId));
                const auto plan = planFrom(cols, opening, target, strategy->maxRounds, seed);
                auto outcome = market::outcomeOf(plan);
                // durations stays in the order of planned, so starts[i] belongs to planned[i].
                durations.push_back(outcome.releasesAtMs);
                planned.push_back({{user.id, p->sellerId, p->id, inquiryId, r.text, r.quantity,
                                    r.currency, lock.score, opening, target, strategy->maxRounds,
                                    static_cast<std::int64_t>(seed), now, cols},
                                   std::move(outcome)});
            }
            // Beyond the buyer's concurrency the rest wait, scanning, for a running one to end.
            const auto starts =
                market::scheduleStarts(negotiations.busyUntil(user.id, now, strategy->concurrency),
                                       strategy->concurrency, now, durations);
            for (std::size_t i = 0; i < planned.size(); ++i) {
                auto& [n, outcome] = planned[i];
                placeAt(n.plan, outcome, starts[i]);
                const auto id = negotiations.add(n);
                created.push_back(id);
                // A planned settlement is announced now, dated at its future settlement time; the
                // row is read back inside the write for the names the notice needs.
                if (n.plan.settlesAt)
                    if (auto row = ownNegotiation(*w, user, id))
                        announceOutcome(*w, *row, outcome, *n.plan.settlesAt);
                if (const auto* p = findProduct(products, n.productId); p && p->sellerUserId)
                    notify(*w, *p->sellerUserId, "negotiation",
                           "A buyer's agent started negotiating", utf8Prefix(r.text, 80), now);
            }
            notify(*w, user.id, "negotiation", "AI negotiation started",
                   std::to_string(created.size()) +
                       " candidates locked for: " + utf8Prefix(r.text, 60),
                   now);
            w.commit();
        }

        // Read after the commit, so the board shows the stored rows replayed at the same now the
        // plans were made with.
        Board board;
        auto rd = env.db.read();
        const auto lang = languageFor(*rd, user, {});
        for (auto id : created) {
            const auto row = ownNegotiation(*rd, user, id);
            if (!row) continue;
            const auto state = market::negotiationAt(row->plan, now);
            board.nodes.push_back(nodeOf(*row, state, user, lang));
            board.connections.push_back(connectionOf(*row, state));
        }
        board.cascade.totalScanned = products.size();
        board.cascade.filteredByVector = considered;
        board.cascade.deepNegotiation = created.size();
        board.total = static_cast<std::int64_t>(created.size());
        board.pageSize = static_cast<int>(created.size());
        return board;
    });
}

Result<Board> negotiationBoard(const Env& env, const User& user, const LanguageHints& hints,
                               int page, int pageSize) {
    // Plans written by planNegotiations are committed before the board is read; a failure there
    // returns its error.
    if (auto planned = planNegotiations(env, user); !planned) return planned.error();
    return guarded("negotiation board", [&]() -> Result<Board> {
        auto rd = env.db.read();
        const auto now = env.clock.nowMs();
        const auto lang = languageFor(*rd, user, hints);
        store::NegotiationStore negotiations(*rd);
        Board board;
        board.page = page;
        board.pageSize = pageSize;
        // Only the page is walked round by round; the counts come from the stored outcomes.
        for (auto& n : negotiations.pageOfUser(user.id, pageSize, (page - 1) * pageSize)) {
            const auto row = rowOf(std::move(n));
            const auto s = market::negotiationAt(row.plan, now);
            board.nodes.push_back(nodeOf(row, s, user, lang));
            // Lines are drawn only for negotiations still scanning or in combat.
            if (s.stage == "combat" || s.stage == "scanning")
                board.connections.push_back(connectionOf(row, s));
        }
        const auto progress = negotiations.progress(user.id, now);
        board.total = progress.total;
        board.cascade.locked = static_cast<std::size_t>(progress.locked);
        board.cascade.terminated = static_cast<std::size_t>(progress.terminated);
        board.cascade.deepNegotiation =
            static_cast<std::size_t>(progress.total - progress.locked - progress.terminated);
        // With no negotiations the scan count is zero, not the catalogue size.
        board.cascade.totalScanned =
            progress.total == 0
                ? 0
                : static_cast<std::size_t>(store::CatalogueStore(*rd).productCount());
        board.cascade.filteredByVector = static_cast<std::size_t>(progress.total);
        return board;
    });
}

Result<NegotiationDetail> negotiationDetail(const Env& env, const User& user, std::int64_t id,
                                            const LanguageHints& hints) {
    if (auto planned = planNegotiations(env, user); !planned) return planned.error();
    return guarded("negotiation detail", [&]() -> Result<NegotiationDetail> {
        auto rd = env.db.read();
        const auto row = ownNegotiation(*rd, user, id);
        if (!row) return notFound("Negotiation not found");
        const auto now = env.clock.nowMs();
        const auto lang = languageFor(*rd, user, hints);
        const auto wording = row->wordingIn(lang);
        // The agent messages come out worded in the reader's language.
        const auto s = market::negotiationAt(row->plan, now, &wording);

        std::vector<ChatMessage> all;
        int index = 0;
        // Agent message ids join the negotiation id and the message's position in the replay.
        for (const auto& m : s.messages)
            all.push_back({"a-" + std::to_string(row->id) + "-" + std::to_string(index++),
                           m.senderRole, m.content, false,
                           m.senderRole == "system" ? "" : kAgentModel, m.atMs});
        store::NegotiationStore negotiations(*rd);
        for (const auto& m : negotiations.messages(row->id)) {
            all.push_back(humanMessage(m.id, m.senderRole, m.content, m.createdAt));
            // The other side's agent answers what a person asks, a little later; a counterpart
            // whose AI is out cannot.
            const auto at = m.createdAt + replyDelayMs(m.id);
            const bool fromBuyer = m.senderRole == "buyer";
            if (at > now || (fromBuyer && !row->plan.stallReason.empty())) continue;
            all.push_back({"r-" + std::to_string(m.id), fromBuyer ? "seller" : "buyer",
                           counterpartReply(*row, lang, m.content, fromBuyer), false, kAgentModel,
                           at});
        }
        // Each contract appears as a system message; the fee rate is shown rounded to a whole
        // percent, so 0.015 reads "2%".
        for (const auto& c : negotiations.contracts(row->id)) {
            const bool deposit = c.kind == "deposit";
            const auto total = money(c.totalPrice, c.currency);
            std::string text =
                lang == "zh"
                    ? std::string(deposit ? "已发起定金合同" : "已发起合同") + "：" +
                          std::to_string(c.quantity) + " 件 × " + money(c.unitPrice, c.currency) +
                          "，合计 " + total + "，手续费 " +
                          std::to_string(static_cast<int>(std::lround(c.feeRate * 100))) + "%。"
                    : std::string(deposit ? "Deposit contract raised: " : "Contract raised: ") +
                          std::to_string(c.quantity) + " × " + money(c.unitPrice, c.currency) +
                          ", total " + total + ", fee " +
                          std::to_string(static_cast<int>(std::lround(c.feeRate * 100))) + "%.";
            all.push_back({"c-" + std::to_string(c.id), "system", text, false, "", c.createdAt});
        }
        // The stable sort keeps agent, human, reply and contract messages in the order they were
        // added when their times are equal.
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
        // Falls back to now when the row has no start.
        d.startedAtMs = row->plan.beganAtMs.value_or(now);
        d.lastMessageAtMs = d.startedAtMs;
        for (const auto& m : all)
            d.lastMessageAtMs = std::max(d.lastMessageAtMs, m.atMs);
        d.messages = std::move(all);
        d.contactRevealedBy = row->contactRevealedBy;
        // Only the latest confirmation is shown, settled at now. A deal summary appears only when
        // it is confirmed and the negotiation is locked: 1000 units at 12.50 total 12500.00, with
        // a fee rate from the latest contract, or 0.01 without one, giving 125.00.
        if (auto c = negotiations.latestConfirmation(row->id)) {
            const auto settled = settleConfirmation(*c, now);
            d.human = confirmationOf(settled, row->id);
            if (settled.status == "confirmed" && s.stage == "locked") {
                const auto contracts = negotiations.contracts(row->id);
                DealConfirmation deal;
                deal.negotiationId = row->id;
                deal.buyerId = row->buyerId;
                deal.sellerId = row->sellerUserId.value_or(0);
                deal.quantity = row->quantity;
                deal.unitPrice = s.currentPrice;
                deal.totalPrice = roundCents(s.currentPrice * static_cast<double>(row->quantity));
                deal.feeRate = contracts.empty() ? 0.01 : contracts.back().feeRate;
                deal.feeTotal = roundCents(deal.totalPrice * deal.feeRate);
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
        // Anyone who is not the buyer is a participant only as the seller, so they post as the
        // seller.
        const std::string role = row->buyerId == user.id ? "buyer" : "seller";
        const auto messageId =
            store::NegotiationStore(*w).addMessage(row->id, role, user.id, content, now);
        w.commit();
        // The content is stored as written; the returned message, like every later read, hides
        // contact details.
        return humanMessage(messageId, role, content, now);
    });
}

} // namespace tessam::services
