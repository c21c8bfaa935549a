/*
 * Replays a negotiation from its plan alone, so the same plan always yields the same rounds,
 * prices and times. `walk` is the one engine: it advances a clock from the plan's start, asks
 * `nextOffer` and `answerOffer` for each round, and stops at the first event later than `until`.
 * `negotiationAt` runs it up to the reader's clock and can also write messages, while `outcomeOf`
 * runs it to the end to learn the ending and when the concurrency slot frees. Every delay,
 * concession and choice of wording is a `unit` draw keyed by the plan's seed and a stream number,
 * and `scheduleStarts` turns those slot releases into start times for new negotiations.
 */
#include "market/negotiation.hpp"

#include "market/random.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <queue>

namespace tessam::market {

namespace {

// Seed streams, so each draw stays put when another one is added.
enum Stream : std::uint64_t {
    // Per-round draws use the base plus the round number, so bases 100 apart keep the kinds apart
    // while rounds stay under 100.
    kBuyerStep = 100,
    kSellerStep = 200,
    kReplyDelay = 300,
    kThinkDelay = 400,
    kWordingPick = 500,
    // Drawn once per plan, not per round: whether it is slow, in which round, and by how much.
    kSlowCounterpart = 20,
    kSlowRound = 21,
    kSlowDelay = 22,
};

// Example: with maxRounds 5, a slow-round draw of 0.7 picks round 1 + 3 = 4. A slow-delay draw of
// 0.2 gives 216,000 ms, which exceeds the default 180,000 ms reply time-out, so `walk` ends that
// negotiation as a timeout.
std::int64_t replyDelayMs(const NegotiationPlan& p, int round) {
    // Most counterparts answer within seconds; one in eight is slow once, by minutes.
    if (unit(p.seed, kSlowCounterpart) < 0.125 &&
        round == 1 + static_cast<int>(unit(p.seed, kSlowRound) * std::max(1, p.maxRounds)))
        return 120'000 + static_cast<std::int64_t>(unit(p.seed, kSlowDelay) * 480'000);
    // Usual answer: 4,000 ms plus up to 14,000, e.g. 11,000 ms for a draw of 0.5.
    return 4'000 + static_cast<std::int64_t>(unit(p.seed, kReplyDelay + round) * 14'000);
}

// The pause between the seller's answer and the buyer's next offer: 3,000 ms plus up to 6,000.
std::int64_t thinkDelayMs(const NegotiationPlan& p, int round) {
    return 3'000 + static_cast<std::int64_t>(unit(p.seed, kThinkDelay + round) * 6'000);
}

// The texts both agents write, in the reader's language.
struct Writer {
    // Must be non-null whenever a method is called; `walk` only calls them when it was given a
    // wording.
    const Wording* w;
    std::uint64_t seed;
    bool zh() const { return w->lang == "zh"; }
    // Two decimals and the currency code, e.g. "12.50 CNY".
    std::string money(double v) const {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.2f %s", v, w->currency.c_str());
        return buf;
    }
    std::string qty() const { return std::to_string(w->quantity); }
    // The buyer's texts use k = 0 and the seller's k = 1, so in the same round each side picks
    // between its two phrasings independently.
    bool pick(int round, int k) const { return unit(seed, kWordingPick + round * 8 + k) < 0.5; }

    std::string buyerOffer(int r, double offer) const {
        if (zh()) {
            if (r == 1)
                return pick(r, 0) ? "您好，我们计划采购「" + w->productTitle + "」" + qty() +
                                        " 件，目标单价 " + money(offer) + "，请报最优价。"
                                  : "我方需要「" + w->productTitle + "」共 " + qty() +
                                        " 件，首轮出价 " + money(offer) + "/件，期待合作。";
            return pick(r, 0) ? "第 " + std::to_string(r) + " 轮：我方可提高到 " + money(offer) +
                                    "/件，这已接近我们的预算上限。"
                              : "第 " + std::to_string(r) + " 轮：考虑到订单量 " + qty() +
                                    " 件，我方出价 " + money(offer) + "，希望贵方再让一步。";
        }
        if (r == 1)
            return pick(r, 0) ? "Hello, we plan to buy " + qty() + " × " + w->productTitle +
                                    " and are targeting " + money(offer) +
                                    " per unit. What is your best price?"
                              : "We need " + qty() + " units of " + w->productTitle +
                                    ". Our opening offer is " + money(offer) + " per unit.";
        return pick(r, 0) ? "Round " + std::to_string(r) + ": we can go up to " + money(offer) +
                                " per unit, close to our budget limit."
                          : "Round " + std::to_string(r) + ": for an order of " + qty() +
                                " units we offer " + money(offer) + ". Could you meet us there?";
    }
    std::string sellerAsk(int r, double ask, bool atFloor) const {
        if (zh()) {
            // `atFloor` is true when the ask has reached the seller's limit (`walk` passes ask <=
            // limit).
            if (atFloor) return "单价 " + money(ask) + " 已是我方底价，无法再降。";
            return pick(r, 1) ? "感谢询价。我方可做到 " + money(ask) + "/件，含标准包装。"
                              : "结合贵方的量，我方本轮报价 " + money(ask) + "，交期可以保证。";
        }
        if (atFloor) return money(ask) + " per unit is our floor; we cannot go lower.";
        return pick(r, 1) ? "Thank you. We can do " + money(ask) +
                                " per unit, standard packaging included."
                          : "Given your volume, our price this round is " + money(ask) +
                                " and we can guarantee the lead time.";
    }
    std::string sellerAccepts(double price) const {
        return zh()
                   ? "可以，按 " + money(price) + "/件成交，我们会尽快安排打样。"
                   : "Agreed at " + money(price) + " per unit. We will arrange samples right away.";
    }
    std::string buyerAccepts(double price) const {
        return zh() ? "降幅已达到我方自动接受线，按 " + money(price) + "/件成交。"
                    : "That discount meets our acceptance line. We accept " + money(price) +
                          " per unit.";
    }
    std::string locked(double price) const {
        return zh() ? "谈判已锁定：单价 " + money(price) + "，数量 " + qty() + " 件。"
                    : "Negotiation locked: " + money(price) + " per unit for " + qty() + " units.";
    }
    std::string ended(const std::string& reason) const {
        if (reason == "price_gap")
            return zh() ? "谈判终止：双方底线之间仍有差价。"
                        : "Negotiation ended: the two bottom lines do not meet.";
        if (reason == "timeout")
            return zh() ? "谈判终止：对方超时未回复。"
                        : "Negotiation ended: the counterpart did not reply in time.";
        // Any reason other than "price_gap" or "timeout", including "max_rounds_reached", gets the
        // round-limit text.
        return zh() ? "谈判终止：已达到最大轮数。"
                    : "Negotiation ended: the round limit was reached.";
    }
    std::string stalled(const std::string& reason) const {
        if (reason == "no_key")
            return zh() ? "对方尚未配置 AI 接口，谈判暂停，对方配置后将自动继续。"
                        : "The counterpart has no AI key connected; the negotiation waits and "
                          "continues once it has one.";
        if (reason == "quota_exhausted")
            return zh() ? "对方的免费额度已用完，谈判暂停。"
                        : "The counterpart's AI is out of free quota; the negotiation waits.";
        // Reasons other than "no_key" and "quota_exhausted", such as "key_error", share this text.
        return zh() ? "对方 AI 接口异常，谈判暂停。"
                    : "The counterpart's AI key reports an error; the negotiation waits.";
    }
};

// Walks the rounds up to `until`, writing messages when asked.
NegotiationState walk(const NegotiationPlan& p, std::int64_t until, const Wording* wording,
                      std::int64_t* releasesAt) {
    // A plan that has not begun stays in "scanning" at the seller's opening price.
    NegotiationState s;
    s.stage = "scanning";
    s.currentPrice = p.seller.opening;
    if (!p.beganAtMs) return s;
    const Writer write{wording, p.seed};
    // Messages are only collected when a wording was given; `outcomeOf` passes none.
    auto say = [&](int r, const char* role, std::string text, std::int64_t at) {
        if (wording) s.messages.push_back({r, role, std::move(text), at});
    };
    auto settle = [&](const std::string& stage, std::int64_t at) {
        s.stage = stage;
        s.settledAtMs = at;
        // `releasesAt` tracks the time of the latest event reached, so `outcomeOf` learns when the
        // slot frees.
        if (releasesAt) *releasesAt = at;
    };

    // The first offer comes right after the scan.
    std::int64_t t = *p.beganAtMs + kScanMs;
    double ask = p.seller.opening;
    double offer = 0;
    const int rounds = std::max(1, p.maxRounds);
    for (int r = 1; r <= rounds; ++r) {
        // A reader before this round's offer sees the state the previous round left.
        if (t > until) return s;
        // `offer` starts at 0, which round 1 ignores because `nextOffer` opens at the buyer's
        // opening.
        offer = nextOffer(p.buyer, offer, ask, r, unit(p.seed, kBuyerStep + r));
        s.stage = "combat";
        s.round = r;
        s.buyerOffer = offer;
        say(r, "buyer", wording ? write.buyerOffer(r, offer) : "", t);
        // A stall halts after the buyer's offer and frees the slot at that time. The stage stays
        // "combat" with no settle time, and the system note follows 1 s later.
        if (!p.stallReason.empty()) {
            if (releasesAt) *releasesAt = t;
            s.stallReason = p.stallReason;
            if (t + 1'000 <= until)
                say(r, "system", wording ? write.stalled(p.stallReason) : "", t + 1'000);
            return s;
        }
        const auto delay = replyDelayMs(p, r);
        // An answer slower than the time-out ends the negotiation at offer time plus the time-out;
        // the release is recorded before the `until` check so `outcomeOf` still sees it.
        if (p.replyTimeoutMs > 0 && delay > p.replyTimeoutMs) {
            const auto giveUp = t + p.replyTimeoutMs;
            if (releasesAt) *releasesAt = giveUp;
            if (giveUp > until) return s;
            s.terminatedReason = "timeout";
            settle("terminated", giveUp);
            say(r, "system", wording ? write.ended("timeout") : "", giveUp);
            return s;
        }
        t += delay;
        if (releasesAt) *releasesAt = t;
        if (t > until) return s;
        const auto step = answerOffer(p, ask, offer, unit(p.seed, kSellerStep + r));
        if (step.sellerAccepts) {
            s.currentPrice = offer;
            say(r, "seller", wording ? write.sellerAccepts(offer) : "", t);
            settle("locked", t);
            say(r, "system", wording ? write.locked(offer) : "", t);
            return s;
        }
        ask = step.ask;
        s.currentPrice = ask;
        say(r, "seller", wording ? write.sellerAsk(r, ask, ask <= p.seller.limit) : "", t);
        // The buyer's acceptance comes 2 s after the ask it accepts.
        if (step.buyerAccepts) {
            const auto at = t + 2'000;
            if (releasesAt) *releasesAt = at;
            if (at > until) return s;
            say(r, "buyer", wording ? write.buyerAccepts(ask) : "", at);
            settle("locked", at);
            say(r, "system", wording ? write.locked(ask) : "", at);
            return s;
        }
        if (r == rounds) {
            // "price_gap" only when the seller's floor exceeds the buyer's limit by more than half
            // a cent.
            s.terminatedReason =
                p.seller.limit > p.buyer.limit + 0.005 ? "price_gap" : "max_rounds_reached";
            settle("terminated", t);
            say(r, "system", wording ? write.ended(s.terminatedReason) : "", t);
            return s;
        }
        // Only reached when another round follows.
        t += thinkDelayMs(p, r);
        if (releasesAt) *releasesAt = t;
    }
    return s;
}

} // namespace

// Example: opening 100, concession 3 %, draw 0.4: step = 100 × 0.03 × 0.7 = 2.1, so a previous
// 100.00 becomes 102.10 unless the limit or the last ask is lower.
double nextOffer(const AgentTerms& buyer, double previousOffer, double lastAsk, int round,
                 double draw) {
    double offer = buyer.opening;
    if (round > 1) {
        // At least half the allowed concession each round, so a round is never a standstill.
        const double step = buyer.opening * buyer.maxConcessionPct / 100.0 * (0.5 + 0.5 * draw);
        offer = previousOffer + step;
    }
    offer = std::min({offer, buyer.limit, lastAsk});
    // Floored to the cent so the offer never passes its caps; the 1e-6 keeps a product like
    // 10209.9999… at 10210. Never below 0.01.
    return std::max(0.01, std::floor(offer * 100.0 + 1e-6) / 100.0);
}

RoundStep answerOffer(const NegotiationPlan& plan, double lastAsk, double offer, double draw) {
    RoundStep out;
    const auto& seller = plan.seller;
    // An offer that already meets the standing ask and the floor closes at that ask.
    if (offer >= lastAsk - 1e-9 && offer >= seller.limit - 1e-9) {
        out.ask = lastAsk;
        out.sellerAccepts = true;
        return out;
    }
    // Example: opening 120, concession 3 %, draw 0: step 1.8, so an ask of 120 drops to 118.20.
    const double step = seller.opening * seller.maxConcessionPct / 100.0 * (0.5 + 0.5 * draw);
    // Rounded up to the cent, so a rounded ask never slips under the floor.
    out.ask = std::ceil(std::max(seller.limit, lastAsk - step) * 100.0 - 1e-6) / 100.0;
    // If the lowered ask would meet or undercut the offer, the seller takes the offer instead.
    if (out.ask <= offer + 1e-9 && offer >= seller.limit - 1e-9) {
        out.ask = offer;
        out.sellerAccepts = true;
        return out;
    }
    // With 5 % of an opening of 120 the line is 114; the buyer's agent accepts an ask at or under
    // it, and only within its own limit.
    const double line = seller.opening * (1.0 - plan.autoAcceptPct / 100.0);
    out.buyerAccepts =
        plan.autoAcceptPct > 0 && out.ask <= line + 1e-9 && out.ask <= plan.buyer.limit + 1e-9;
    return out;
}

// Messages are included only when `wording` is given.
NegotiationState negotiationAt(const NegotiationPlan& plan, std::int64_t nowMs,
                               const Wording* wording) {
    return walk(plan, nowMs, wording, nullptr);
}

Outcome outcomeOf(const NegotiationPlan& plan) {
    NegotiationPlan p = plan;
    // An unstarted plan is treated as starting at 0, so its times are offsets from its start.
    if (!p.beganAtMs) p.beganAtMs = 0;
    std::int64_t releases = *p.beganAtMs;
    const auto s = walk(p, INT64_MAX, nullptr, &releases);
    Outcome o;
    o.rounds = s.round;
    o.price = s.currentPrice;
    o.terminatedReason = s.terminatedReason;
    o.releasesAtMs = releases;
    // A stall leaves the stage "combat", so stage and settle time stay empty.
    if (s.stage == "locked" || s.stage == "terminated") {
        o.stage = s.stage;
        o.settlesAtMs = s.settledAtMs;
    }
    return o;
}

// Example: concurrency 2, busyUntil {50, 30, 80}, now 40, durations {10, 10, 10}: the kept
// releases are {80, 50}, and the starts are 50, 60 and 70.
std::vector<std::int64_t> scheduleStarts(std::vector<std::int64_t> busyUntil, int concurrency,
                                         std::int64_t now,
                                         const std::vector<std::int64_t>& durations) {
    const auto slots = static_cast<std::size_t>(std::max(1, concurrency));
    // Slots are handed out earliest-free first, so the latest releases are the ends of the
    // slots' queues; any other release already lies behind one of those.
    std::sort(busyUntil.begin(), busyUntil.end(), std::greater<>());
    if (busyUntil.size() > slots) busyUntil.resize(slots);
    std::priority_queue<std::int64_t, std::vector<std::int64_t>, std::greater<>> free;
    for (auto t : busyUntil)
        free.push(std::max(t, now));
    // Slots with nothing recorded are free now; an empty `busyUntil` starts the first
    // `concurrency` negotiations at `now`.
    while (free.size() < slots)
        free.push(now);
    std::vector<std::int64_t> starts;
    starts.reserve(durations.size());
    for (auto d : durations) {
        const auto begin = std::max(now, free.top());
        free.pop();
        // A negative duration holds the slot for 0 ms.
        free.push(begin + std::max<std::int64_t>(0, d));
        starts.push_back(begin);
    }
    return starts;
}

} // namespace tessam::market
