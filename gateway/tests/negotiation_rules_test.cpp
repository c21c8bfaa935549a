// The round rules of an agent negotiation, the start schedule under a concurrency cap and the
// choice of the reader's language, as tables of cases.
#include "market/negotiation.hpp"
#include "market/random.hpp"
#include "services/negotiations.hpp"

#include <gtest/gtest.h>

using namespace tessam::market;

namespace {
// Starts the plan at time 0, so the scan ends at kScanMs. The seed defaults to 7, which makes each
// draw reproducible for a given plan.
NegotiationPlan planOf(AgentTerms seller, AgentTerms buyer, int maxRounds, double autoAccept,
                       std::uint64_t seed = 7) {
    NegotiationPlan p;
    p.beganAtMs = 0;
    p.seller = seller;
    p.buyer = buyer;
    p.maxRounds = maxRounds;
    p.autoAcceptPct = autoAccept;
    p.replyTimeoutMs = 0;
    p.seed = seed;
    return p;
}
// One day in milliseconds, read late enough that every plan in these tests without a stall or
// queue has settled.
constexpr std::int64_t kForever = 24LL * 3600 * 1000;

// Each round's offer and ask, read at the moments the seller's agent answers.
struct Trace {
    std::vector<double> offers, asks;
    NegotiationState end;
};
// Plays the whole negotiation with English wording so messages exist, then re-reads the state at
// each seller message's moment to capture that round's offer and ask.
Trace trace(const NegotiationPlan& p) {
    static const Wording wording{"en", "bolt", "CNY", 100};
    Trace t;
    t.end = negotiationAt(p, kForever, &wording);
    for (const auto& m : t.end.messages) {
        if (m.senderRole != "seller") continue;
        const auto s = negotiationAt(p, m.atMs);
        t.offers.push_back(s.buyerOffer);
        t.asks.push_back(s.currentPrice);
    }
    return t;
}
} // namespace

TEST(NegotiationRules, OffersAndAsksMoveByTheirConcessionAndStopAtTheirLimits) {
    // Buyer terms are opening, limit and concession percent. With {80, 95, 3} the step is 3% of 80
    // = 2.4: a draw of 1 adds 2.4 (82.4), a draw of 0 adds half (81.2). The result is capped by
    // the limit and by the last ask, and round 1 opens at the opening whatever the draw.
    struct Case {
        const char* name;
        AgentTerms buyer;
        double previous, lastAsk;
        int round;
        double draw, expected;
    } offers[] = {
        {"first round opens", {80, 95, 3}, 0, 100, 1, 0.9, 80},
        {"full draw adds the whole concession", {80, 95, 3}, 80, 100, 2, 1.0, 82.4},
        {"least draw adds half of it", {80, 95, 3}, 80, 100, 2, 0.0, 81.2},
        {"never past the bottom line", {80, 81, 3}, 80.5, 100, 3, 1.0, 81},
        {"never past the ask on the table", {80, 95, 10}, 88, 90, 2, 1.0, 90},
        {"no concession holds the offer", {80, 95, 0}, 80, 100, 4, 1.0, 80},
    };
    for (const auto& c : offers)
        EXPECT_DOUBLE_EQ(nextOffer(c.buyer, c.previous, c.lastAsk, c.round, c.draw), c.expected)
            << c.name;

    // Seller {100, 80, 4} steps 4: a full draw gives 96 and a zero draw 98. An ask that would fall
    // below the offer meets it, so 99 with an offer of 96 gives 96, accepted. Auto-accept fires
    // when the ask is at least the threshold percent below the opening and within the buyer's
    // limit: 94 qualifies at 5% with limit 99, but not with limit 93.
    struct Answer {
        const char* name;
        AgentTerms seller;
        double buyerLimit, autoAccept, lastAsk, offer, draw;
        double ask;
        bool sellerAccepts, buyerAccepts;
    } answers[] = {
        {"concedes its whole step", {100, 80, 4}, 90, 0, 100, 85, 1.0, 96, false, false},
        {"concedes half its step at least", {100, 80, 4}, 90, 0, 100, 85, 0.0, 98, false, false},
        {"never under its floor", {100, 97, 4}, 90, 0, 98, 85, 1.0, 97, false, false},
        {"meets an offer its new ask reaches", {100, 80, 4}, 90, 0, 99, 96, 1.0, 96, true, false},
        {"takes an offer at its ask", {100, 80, 4}, 99, 0, 96, 96, 0.5, 96, true, false},
        {"auto-accept once 5% below the opening",
         {100, 80, 6},
         99,
         5,
         100,
         85,
         1.0,
         94,
         false,
         true},
        {"not before the line", {100, 80, 4}, 99, 5, 100, 85, 1.0, 96, false, false},
        {"not above the buyer's bottom line", {100, 80, 6}, 93, 5, 100, 85, 1.0, 94, false, false},
        {"threshold 0 never accepts by itself",
         {100, 80, 6},
         99,
         0,
         100,
         85,
         1.0,
         94,
         false,
         false},
    };
    for (const auto& c : answers) {
        // Each case uses a buyer with opening 85, the case's limit and a 3% concession, over 5
        // rounds.
        NegotiationPlan p = planOf(c.seller, {85, c.buyerLimit, 3}, 5, c.autoAccept);
        const auto step = answerOffer(p, c.lastAsk, c.offer, c.draw);
        EXPECT_DOUBLE_EQ(step.ask, c.ask) << c.name;
        EXPECT_EQ(step.sellerAccepts, c.sellerAccepts) << c.name;
        EXPECT_EQ(step.buyerAccepts, c.buyerAccepts) << c.name;
    }
}

TEST(NegotiationRules, WholeNegotiationsKeepEveryRoundInsideBothStrategies) {
    struct Terms {
        AgentTerms seller, buyer;
        int maxRounds;
        double autoAccept;
    } terms[] = {
        {{100, 85, 3}, {80, 92, 3}, 5, 5},
        {{100, 97, 2}, {70, 90, 5}, 8, 5}, // floors apart: never meets
        {{250, 200, 6}, {200, 240, 1}, 20, 0},
        {{12.5, 10, 4}, {11, 12, 2}, 3, 10},
    };
    for (const auto& t : terms)
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            const auto p = planOf(t.seller, t.buyer, t.maxRounds, t.autoAccept, seed);
            const auto tr = trace(p);
            ASSERT_FALSE(tr.asks.empty());
            for (std::size_t i = 0; i < tr.asks.size(); ++i) {
                EXPECT_GE(tr.asks[i], t.seller.limit - 1e-9) << "ask under the floor";
                EXPECT_LE(tr.offers[i], t.buyer.limit + 1e-9) << "offer over the bottom line";
                // The first ask is measured against the seller's opening.
                const double prevAsk = i == 0 ? t.seller.opening : tr.asks[i - 1];
                // The slack allows 0.011 beyond one full concession step.
                EXPECT_LE(prevAsk - tr.asks[i],
                          t.seller.opening * t.seller.maxConcessionPct / 100 + 0.011)
                    << "seller conceded more than its step in round " << i + 1;
                // The buyer's first offer is its opening, so its step is checked only from the
                // second round.
                if (i > 0) {
                    EXPECT_LE(tr.offers[i] - tr.offers[i - 1],
                              t.buyer.opening * t.buyer.maxConcessionPct / 100 + 0.011)
                        << "buyer conceded more than its step in round " << i + 1;
                }
            }
            const auto& end = tr.end;
            ASSERT_TRUE(end.stage == "locked" || end.stage == "terminated") << end.stage;
            EXPECT_LE(end.round, t.maxRounds);
            if (end.stage == "locked") {
                EXPECT_GE(end.currentPrice, t.seller.limit - 1e-9);
                EXPECT_LE(end.currentPrice, t.buyer.limit + 1e-9);
            } else {
                EXPECT_EQ(end.round, t.maxRounds);
                // Termination reads price_gap when the seller's floor sits above the buyer's
                // limit, and max_rounds_reached otherwise.
                EXPECT_EQ(end.terminatedReason,
                          t.seller.limit > t.buyer.limit ? "price_gap" : "max_rounds_reached");
            }
        }
}

TEST(NegotiationRules, SettlesAsTheStrategySays) {
    struct Case {
        const char* name;
        NegotiationPlan plan;
        std::string stage, reason;
        int rounds;
    } cases[] = {
        // The seller drops 6 to 12 a round, past a 5% line in the first.
        {"auto-accept locks at the ask", planOf({100, 80, 12}, {80, 99, 0}, 5, 5), "locked", "", 1},
        {"without it the gap stays", planOf({100, 85, 12}, {80, 99, 0}, 2, 0), "terminated",
         "max_rounds_reached", 2},
        {"floors apart end at the round limit", planOf({100, 95, 5}, {70, 90, 5}, 4, 0),
         "terminated", "price_gap", 4},
        {"an offer at the ask locks at once", planOf({100, 80, 3}, {100, 120, 3}, 5, 0), "locked",
         "", 1},
        {"one round only", planOf({100, 50, 1}, {60, 70, 1}, 1, 0), "terminated",
         "max_rounds_reached", 1},
    };
    // For example, with seller {100, 85, 12} against a buyer that never moves from 80, the ask
    // cannot go under 85. Two rounds pass without agreement, and since 85 ≤ 99 the reason is
    // max_rounds_reached.
    for (const auto& c : cases) {
        const auto s = negotiationAt(c.plan, kForever);
        EXPECT_EQ(s.stage, c.stage) << c.name;
        EXPECT_EQ(s.terminatedReason, c.reason) << c.name;
        EXPECT_EQ(s.round, c.rounds) << c.name;
    }

    // A counterpart slower than the reply time-out is given up on when the time-out passes.
    auto slow = planOf({100, 80, 3}, {80, 99, 3}, 5, 0);
    slow.replyTimeoutMs = 1'000; // every reply takes at least 4 s
    const auto s = negotiationAt(slow, kForever);
    EXPECT_EQ(s.stage, "terminated");
    EXPECT_EQ(s.terminatedReason, "timeout");
    // The scan ends at kScanMs and the 1,000 ms reply time-out passes before any reply, so both
    // settling and releasing the slot happen at kScanMs + 1,000.
    EXPECT_EQ(s.settledAtMs, kScanMs + 1'000);
    EXPECT_EQ(outcomeOf(slow).releasesAtMs, kScanMs + 1'000);

    // A counterpart without AI: the first offer goes out and nothing comes back, for good.
    auto stalled = planOf({100, 80, 3}, {80, 99, 3}, 5, 5);
    stalled.stallReason = "no_key";
    const auto st = negotiationAt(stalled, kForever);
    EXPECT_EQ(st.stage, "combat");
    EXPECT_EQ(st.round, 1);
    EXPECT_EQ(st.stallReason, "no_key");
    // A stalled plan never settles, yet its slot is reported released from kScanMs.
    EXPECT_FALSE(outcomeOf(stalled).settlesAtMs);
    EXPECT_EQ(outcomeOf(stalled).releasesAtMs, kScanMs);

    // Queued: scanning, whatever the time.
    auto queued = planOf({100, 80, 3}, {80, 99, 3}, 5, 5);
    // With no start time the plan stays scanning even a day later.
    queued.beganAtMs.reset();
    EXPECT_EQ(negotiationAt(queued, kForever).stage, "scanning");
}

TEST(NegotiationRules, ConcurrencyCapQueuesTheRestBehindTheEarliestToFinish) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> busy;
        int concurrency;
        std::int64_t now;
        std::vector<std::int64_t> durations, starts;
    } cases[] = {
        {"room for all", {}, 10, 100, {50, 60, 70}, {100, 100, 100}},
        {"two slots, three new", {}, 2, 0, {30, 10, 20}, {0, 0, 10}},
        {"one slot runs them one after another", {}, 1, 0, {30, 10, 20}, {0, 30, 40}},
        {"slots busy until later", {500, 400}, 2, 100, {10, 10, 10}, {400, 410, 420}},
        {"releases before now are free", {50, 40}, 2, 100, {10}, {100}},
        {"only the latest releases count", {90, 300, 200, 150}, 2, 100, {10, 10}, {200, 210}},
        {"a cap of 0 reads as 1", {}, 0, 0, {5, 5}, {0, 5}},
    };
    // With one slot and durations 30, 10 and 20, the starts are 0, 30 and 40. With busy {90, 300,
    // 200, 150} and a cap of 2, only the two latest releases hold slots, so the first starts at
    // 200, ends at 210, and the second starts at 210.
    for (const auto& c : cases)
        EXPECT_EQ(scheduleStarts(c.busy, c.concurrency, c.now, c.durations), c.starts) << c.name;
}

TEST(NegotiationRules, ReadersLanguageFromQueryAccountThenBrowser) {
    using tessam::services::pickLanguage;
    struct Case {
        const char *query, *account, *accept, *expected;
    } cases[] = {
        {"", "", "", "en"},
        {"", "zh", "en-US,en;q=0.9", "zh"},
        {"", "", "zh-CN,zh;q=0.9,en;q=0.8", "zh"},
        {"", "en", "zh-CN", "en"},
        {"zh", "en", "", "zh"},
        {"en", "zh-TW", "", "en"},
        {"", "de", "zh-CN", "en"}, // other languages read English
        {"", "", "*", "en"},
        {"", "ZH-Hans", "", "zh"},
    };
    // The query beats the account, which beats the browser, and anything not Chinese reads
    // English. An unsupported account language such as de still stops the browser being consulted,
    // and matching ignores case, as ZH-Hans shows.
    for (const auto& c : cases)
        EXPECT_EQ(pickLanguage(c.query, c.account, c.accept), c.expected)
            << c.query << "|" << c.account << "|" << c.accept;
}
