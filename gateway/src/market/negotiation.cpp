#include "market/negotiation.hpp"

#include "market/random.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace tessam::market {

namespace {
std::string price(double v, const std::string& currency) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f %s", v, currency.c_str());
    return buf;
}
double cents(double v) {
    return std::round(v * 100.0) / 100.0;
}
} // namespace

NegotiationState negotiationAt(const NegotiationPlan& plan, std::int64_t nowMs) {
    NegotiationState s;
    const auto& seed = plan.seed;
    const double concession = 0.02 + 0.05 * unit(seed, 11);
    const double floor = plan.openingPrice * (0.80 + 0.15 * unit(seed, 12));
    const double ceiling = plan.targetPrice * (1.0 + 0.08 * unit(seed, 13));
    const double buyerStep = 0.02 + 0.03 * unit(seed, 14);
    // One negotiation in five waits on the counterpart's AI from some round on.
    std::optional<int> stallRound;
    std::string stallReason;
    if (unit(seed, 15) < 0.2) {
        static const std::array<const char*, 3> reasons = {"no_key", "key_error",
                                                           "quota_exhausted"};
        stallRound = 1 + static_cast<int>(unit(seed, 16) * std::max(1, plan.maxRounds - 1));
        stallReason = reasons[static_cast<std::size_t>(unit(seed, 17) * 3) % 3];
    }

    s.currentPrice = plan.openingPrice;
    const auto elapsed = nowMs - plan.startedAtMs;
    if (elapsed < kScanMs) {
        s.stage = "scanning";
        return s;
    }
    s.stage = "combat";
    const int reached = static_cast<int>(
        std::min<std::int64_t>(plan.maxRounds, 1 + (elapsed - kScanMs) / kRoundMs));
    double sellerAsk = plan.openingPrice;
    double buyerOffer = plan.targetPrice * 0.92;
    for (int r = 1; r <= reached; ++r) {
        if (stallRound && r > *stallRound) {
            s.stallReason = stallReason;
            break;
        }
        const auto at = plan.startedAtMs + kScanMs + (r - 1) * kRoundMs;
        buyerOffer = cents(std::min(ceiling, buyerOffer * (1.0 + buyerStep)));
        s.messages.push_back(
            {r, "buyer_agent",
             plan.zh ? "第 " + std::to_string(r) + " 轮：我方可出价 " +
                           price(buyerOffer, plan.currency) + "，采购 " +
                           std::to_string(plan.quantity) + " 件「" + plan.productTitle + "」。"
                     : "Round " + std::to_string(r) + ": we can offer " +
                           price(buyerOffer, plan.currency) + " per piece for " +
                           std::to_string(plan.quantity) + " × " + plan.productTitle + ".",
             at});
        sellerAsk = cents(std::max(floor, sellerAsk * (1.0 - concession)));
        s.round = r;
        const bool meet = sellerAsk <= buyerOffer || sellerAsk <= ceiling;
        s.currentPrice = meet ? std::min(sellerAsk, std::max(buyerOffer, sellerAsk)) : sellerAsk;
        s.messages.push_back(
            {r, "seller_agent",
             meet
                 ? (plan.zh ? "成交：接受单价 " + price(s.currentPrice, plan.currency) +
                                  "，可安排打样。"
                            : "Agreed: " + price(s.currentPrice, plan.currency) +
                                  " per piece; samples can be arranged.")
                 : (plan.zh ? "我方可降至 " + price(sellerAsk, plan.currency) + "，这是本轮最优价。"
                            : "We can come down to " + price(sellerAsk, plan.currency) +
                                  ", our best for this round."),
             at + kRoundMs / 2});
        if (meet) {
            s.stage = "locked";
            s.settledAtMs = at + kRoundMs / 2;
            return s;
        }
    }
    if (s.stallReason.empty() && reached >= plan.maxRounds &&
        elapsed >= kScanMs + plan.maxRounds * kRoundMs) {
        s.stage = "terminated";
        s.terminatedReason = floor > ceiling ? "price_gap" : "max_rounds_reached";
        s.settledAtMs = plan.startedAtMs + kScanMs + plan.maxRounds * kRoundMs;
    }
    return s;
}

} // namespace tessam::market
