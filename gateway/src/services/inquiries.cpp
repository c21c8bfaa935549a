/*
 * Runs the inquiry flow from broadcast to report. A broadcast ranks the catalogue against the
 * request text, stores the inquiry with one planned quote for each kept match, and notifies
 * registered sellers, who then confirm or revise their drafted quotes. Reports are rebuilt as JSON
 * from the quotes visible at the current time. When env.memos is set, reports and catalogue counts
 * are kept with the stamp they were read from and an end time, so the next planned arrival or the
 * deadline ends a kept report. Buyers with an account are notified when a seller confirms or first
 * revises a quote.
 */
#include "services/inquiries.hpp"

#include "auth/token.hpp"
#include "market/quotes.hpp"
#include "services/notifications.hpp"
#include "services/strategy.hpp"
#include "store/catalogue_store.hpp"
#include "store/inquiry_store.hpp"

#include <algorithm>
#include <limits>

namespace tessam::services {

namespace {

// The end time for kept answers that the clock alone never makes stale.
constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max();
using nlohmann::json;
using ReportMemo = Memo<ReportDocument>;

// The same for every report until a store, product or seller is written. Read first on a fresh
// reader, so that their stamp names only the catalogue's tables.
CatalogueCounts catalogueCounts(const Env& env, store::Database::Reader& r, std::int64_t now) {
    // The memo holds a single entry, so the empty string serves as its key.
    if (env.memos)
        if (auto kept = env.memos->catalogueCounts.find("", now)) return *kept;
    store::CatalogueStore catalogue(*r);
    // The stamp is taken right after only catalogue tables were read, which is why this must come
    // first on a fresh reader.
    CatalogueCounts counts{catalogue.productCount(), catalogue.realSellerCount(), r.stamp()};
    if (env.memos) env.memos->catalogueCounts.keep("", counts, counts.stamp, now, kForever);
    return counts;
}

// The report of an inquiry the reader may see, kept under key until the clock reaches its next
// planned arrival or the end of its time-to-live, or anything it was read from is written.
ReportDocument keptReport(const Env& env, store::Database::Reader& r,
                          const store::InquiryRecord& inq, const CatalogueCounts& catalogue,
                          bool zh, std::int64_t now, const market::Weights& weights,
                          const std::string& key) {
    store::InquiryStore inquiries(*r);
    const auto counts = inquiries.counts(inq.id, now);
    // The TTL is in seconds and the clock in ms: created at 1 000 000 with a TTL of 3600 gives a
    // deadline of 4 600 000.
    const auto deadline = inq.createdAt + inq.ttlSeconds * 1000;
    market::ReportInput in;
    const bool open = now < deadline;
    // Suppliers that will never answer stay pending until the time-to-live closes the inquiry.
    in.pending = open ? static_cast<int>(counts.waiting + counts.silent) : 0;
    // An open inquiry with nothing pending already reads closed before its deadline.
    in.status = open && in.pending > 0 ? "quoting" : "closed";
    in.fanout = static_cast<int>(counts.fanout);
    in.matched = static_cast<int>(inq.matched);
    in.zh = zh;
    in.weights = weights;
    in.scanned = static_cast<int>(catalogue.products);
    in.realSellers = static_cast<int>(catalogue.realSellers);
    in.quotes = arrivedQuotes(*r, inq.id, now);
    auto doc = market::buildReport(in);
    doc["inquiry_id"] = inq.id;
    doc["text"] = inq.text;
    doc["deadline"] = isoTime(deadline);
    // Serialised once, and the same shared string goes to both the memo and the caller.
    auto shared = std::make_shared<const std::string>(doc.dump());
    if (env.memos) {
        // Nothing the clock moves changes between now and the next arrival or the deadline.
        auto until = inquiries.nextArrival(inq.id, now).value_or(kForever);
        if (open) until = std::min(until, deadline);
        auto stamp = r.stamp();
        // The counts may come from the memo with an older stamp, so their stamp is merged in and a
        // catalogue write also drops the report.
        stamp.include(catalogue.stamp);
        env.memos->reports.keep(key, shared, std::move(stamp), now, until);
    }
    return shared;
}

// E.g. user 7, inquiry 42, Chinese gives "user:7:42:zh".
std::string reportKey(std::int64_t userId, std::int64_t inquiryId, bool zh) {
    return "user:" + std::to_string(userId) + ':' + std::to_string(inquiryId) +
           (zh ? ":zh" : ":en");
}
} // namespace

// Copies the quotes visible at now into the market's quote shape; trust keeps its default when the
// store has none.
std::vector<market::ArrivedQuote> arrivedQuotes(store::Connection& c, std::int64_t inquiryId,
                                                std::int64_t now) {
    std::vector<market::ArrivedQuote> out;
    for (auto& q : store::InquiryStore(c).visibleQuotes(inquiryId, now)) {
        market::ArrivedQuote a;
        a.quoteId = q.id;
        a.productId = q.productId;
        a.supplier = std::move(q.sellerName);
        a.unitPrice = q.unitPrice;
        a.moq = static_cast<int>(q.moq);
        a.leadDays = static_cast<int>(q.leadDays);
        a.matchScore = q.matchScore;
        if (q.trust) a.trust = static_cast<int>(*q.trust);
        a.synthetic = q.synthetic;
        out.push_back(std::move(a));
    }
    return out;
}

Result<BroadcastOutcome> broadcastInquiry(const Env& env, const std::optional<User>& user,
                                          const BroadcastRequest& r) {
    return guarded("broadcast inquiry", [&]() -> Result<BroadcastOutcome> {
        // Scoped so the reader is closed before ranking and before the write transaction opens.
        std::vector<ProductRow> products;
        {
            auto rd = env.db.read();
            products = store::CatalogueStore(*rd).products();
        }
        // The limit is the whole catalogue, so every match above the floor is ranked and counted
        // as matched before the top-K cut.
        auto matches = market::rankCandidates(r.text, candidatesOf(products), market::kMatchFloor,
                                              products.size());
        const bool zh = containsCjk(r.text);
        BroadcastOutcome out;
        out.ttlSeconds = r.ttlSeconds;
        // With no match nothing is written, and no inquiry id or guest token is returned.
        if (matches.empty()) {
            out.status = "no_match";
            out.messageCode = "no_match_low_score";
            out.message =
                zh ? "该品类供应商较少，建议换关键词" : "Few suppliers match this request";
            out.suggestions = suggestCategories(r.text, products);
            return out;
        }
        const int matched = static_cast<int>(matches.size());
        // E.g. 30 matches with a topK of 10: matched stays 30, and quotes are planned for 10.
        if (matches.size() > static_cast<std::size_t>(r.topK))
            matches.resize(static_cast<std::size_t>(r.topK));

        const auto now = env.clock.nowMs();
        const auto seed = freshSeed();
        // Stored with the inquiry; a guest later opens its report with this token.
        if (!user) out.accessToken = auth::randomHex(24);

        auto w = env.db.write();
        store::InquiryStore inquiries(*w);
        const auto inquiryId =
            inquiries.add({user ? std::optional(user->id) : std::nullopt, out.accessToken, r.text,
                           r.quantity, r.currency, r.ttlSeconds, matched, seed, now});
        int index = 0;
        bool led = false;
        for (const auto& m : matches) {
            const auto* p = findProduct(products, m.id);
            // A registered seller's agent drafts the quote at once; the seller confirms or
            // revises it, so the first answer the buyer sees comes from a synthetic agent.
            const bool real = p->sellerUserId.has_value();
            // Exactly one synthetic quote leads, the first match whose product has no seller
            // account: for matches [real, synthetic, synthetic] this gives false, true, false.
            const bool leads = !real && !led;
            led = led || leads;
            const auto plan = market::planQuote(
                static_cast<std::uint64_t>(seed), index++, now, r.ttlSeconds,
                {p->priceMin, p->priceMax, static_cast<int>(p->moq), static_cast<int>(p->leadDays)},
                leads);
            // A registered seller's quote is stored as arriving now, counted as responding, with
            // status "quoted"; a synthetic one takes the plan's arrival time and responds flag,
            // with status "auto".
            const auto quoteId = inquiries.addQuote(
                {inquiryId, m.id, m.score, real ? now : plan.arrivesAtMs, real || plan.responds,
                 plan.unitPrice, plan.moq, plan.leadDays, plan.validityHours,
                 real ? "quoted" : "auto"});
            // The notice key carries the quote id, tying the notice to this quote.
            if (real)
                notify(*w, *p->sellerUserId, "info", "New quote to confirm: " + utf8Prefix(r.text, 60),
                       "Your agent quoted " + utf8Prefix(p->titleEn, 60) +
                           "; confirm or revise it on the workbench before the buyer sees it.",
                       now, "quote:" + std::to_string(quoteId));
        }
        if (user)
            notify(*w, user->id, "info", "Inquiry published",
                   "Sent to " + std::to_string(matches.size()) + " suppliers.", now);
        w.commit();

        out.inquiryId = inquiryId;
        out.status = "quoting";
        out.messageCode = "ok";
        // Fanout is the number of quotes planned after the cut, while matched records everyone
        // above the floor.
        out.fanout = matches.size();
        return out;
    });
}

Result<ReportDocument> inquiryReport(const Env& env, const User& user, std::int64_t inquiryId,
                                     bool zh) {
    return guarded("inquiry report", [&]() -> Result<ReportDocument> {
        const auto now = env.clock.nowMs();
        // The buyer's own weights shape the candidates, so the reader is part of the key even
        // though only the owner ever gets past the check below.
        const auto key = reportKey(user.id, inquiryId, zh);
        ReportMemo::Build duty;
        if (env.memos)
            if (auto kept = env.memos->reports.findOrBuild(key, now, duty)) return *kept;
        auto r = env.db.read();
        // Runs before anything else is read on r, as catalogueCounts requires.
        const auto catalogue = catalogueCounts(env, r, now);
        auto inq = store::InquiryStore(*r).byId(inquiryId);
        // Another user's inquiry gets the same 404 as a missing one.
        if (!inq || inq->userId != user.id) return notFound("Inquiry not found");
        return keptReport(env, r, *inq, catalogue, zh, now, weightsOn(*r, user), key);
    });
}

Result<ReportDocument> publicInquiryReport(const Env& env, const std::string& token, bool zh) {
    return guarded("public inquiry report", [&]() -> Result<ReportDocument> {
        const auto now = env.clock.nowMs();
        // Only a token that opened an inquiry is ever kept, so unknown ones cannot fill the memo.
        const auto key = "guest:" + token + (zh ? ":zh" : ":en");
        ReportMemo::Build duty;
        if (env.memos)
            if (auto kept = env.memos->reports.findOrBuild(key, now, duty)) return *kept;
        auto r = env.db.read();
        const auto catalogue = catalogueCounts(env, r, now);
        auto inq = store::InquiryStore(*r).byAccessToken(token);
        if (!inq) return notFound("Inquiry not found");
        // A guest has no preference yet: the balanced stance.
        return keptReport(env, r, *inq, catalogue, zh, now, market::weightsForSlider(50), key);
    });
}

Result<InquiryDetail> inquiryDetail(const Env& env, const User& user, std::int64_t inquiryId) {
    return guarded("inquiry detail", [&]() -> Result<InquiryDetail> {
        auto r = env.db.read();
        store::InquiryStore inquiries(*r);
        auto inq = inquiries.byId(inquiryId);
        if (!inq || inq->userId != user.id) return notFound("Inquiry not found");
        // The quote titles follow the language of the inquiry text, not the reader's.
        const bool zh = containsCjk(inq->text);
        InquiryDetail out{inquiryId, inq->text, {}};
        for (auto& q : inquiries.visibleQuotes(inquiryId, env.clock.nowMs()))
            out.quotes.push_back({q.id, std::move(q.sellerName), zh ? q.titleZh : q.titleEn,
                                  q.unitPrice, q.moq, q.leadDays, q.trust, q.matchScore,
                                  q.synthetic, q.status != "auto", q.validityHours});
        return out;
    });
}

Result<std::vector<SellerQuote>> sellerQuotes(const Env& env, const User& user) {
    return guarded("seller quotes", [&]() -> Result<std::vector<SellerQuote>> {
        auto r = env.db.read();
        store::InquiryStore inquiries(*r);
        // Up to kSellerQuotesShown pending quotes are listed, then the confirmed and revised ones
        // merged, newest id first, and cut to the same bound, so the list holds at most twice that
        // bound.
        auto pending = inquiries.quotesOfSeller(user.id, "quoted", kSellerQuotesShown);
        auto settled = inquiries.quotesOfSeller(user.id, "seller_confirmed", kSellerQuotesShown);
        auto revised = inquiries.quotesOfSeller(user.id, "revised", kSellerQuotesShown);
        settled.insert(settled.end(), std::make_move_iterator(revised.begin()),
                       std::make_move_iterator(revised.end()));
        std::sort(settled.begin(), settled.end(),
                  [](const auto& a, const auto& b) { return a.id > b.id; });
        if (settled.size() > static_cast<std::size_t>(kSellerQuotesShown))
            settled.resize(static_cast<std::size_t>(kSellerQuotesShown));
        std::vector<SellerQuote> out;
        // Quotes still awaiting the seller come first, then the settled ones.
        for (auto* list : {&pending, &settled})
            for (auto& q : *list)
                out.push_back({q.id, std::move(q.status),
                               containsCjk(q.inquiryText) ? std::move(q.titleZh)
                                                          : std::move(q.titleEn),
                               std::move(q.inquiryText), q.unitPrice, std::move(q.currency), q.moq,
                               q.leadDays, q.validityHours, q.revisions});
        return out;
    });
}

namespace {
// Someone else's quote is as missing as one that does not exist.
std::optional<store::QuoteOwner> ownQuote(store::InquiryStore& inquiries, const User& user,
                                          std::int64_t quoteId) {
    // A quote of another seller is treated exactly like a missing one.
    auto owner = inquiries.quoteOwner(quoteId);
    if (!owner || owner->sellerUserId != user.id) return std::nullopt;
    return owner;
}

void tellBuyer(store::Connection& c, const store::QuoteOwner& q, std::int64_t quoteId,
               const char* what, std::int64_t now) {
    // An inquiry without a buyer account, such as a guest's, gets no notice.
    if (!q.buyerUserId) return;
    notify(c, *q.buyerUserId, "success", std::string("A supplier ") + what + " its quote",
           utf8Prefix(q.inquiryText, 60), now,
           "quote:" + std::to_string(quoteId) + ":" + what);
}
} // namespace

Status confirmQuote(const Env& env, const User& user, std::int64_t quoteId) {
    return guarded("confirm quote", [&]() -> Status {
        const auto now = env.clock.nowMs();
        auto w = env.db.write();
        store::InquiryStore inquiries(*w);
        const auto owner = ownQuote(inquiries, user, quoteId);
        if (!owner) return notFound("Quote not found");
        // Confirming again, or a quote the seller already revised, changes nothing: the buyer
        // sees it either way.
        if (inquiries.confirmQuote(quoteId)) tellBuyer(*w, *owner, quoteId, "confirmed", now);
        w.commit();
        return Done{};
    });
}

Status reviseQuote(const Env& env, const User& user, std::int64_t quoteId, const QuoteRevision& r) {
    return guarded("revise quote", [&]() -> Status {
        const auto now = env.clock.nowMs();
        auto w = env.db.write();
        store::InquiryStore inquiries(*w);
        const auto owner = ownQuote(inquiries, user, quoteId);
        if (!owner) return notFound("Quote not found");
        // A revision applies in any status, but owner was read before it, so the buyer is told
        // only when the quote was still "quoted"; a second revision, or one after confirming,
        // sends no notice.
        inquiries.reviseQuote(quoteId, {r.unitPrice, r.moq, r.leadDays, r.validityHours});
        if (owner->status == "quoted") tellBuyer(*w, *owner, quoteId, "revised", now);
        w.commit();
        return Done{};
    });
}

} // namespace tessam::services
