// How an agent negotiation unfolds: a pure function of its plan and the clock. Round by round the
// seller's agent concedes toward its floor and the buyer's agent raises its offer toward its
// ceiling; the deal locks when they meet, ends at the round limit, or stalls when the
// counterpart's AI is unavailable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessam::market {

struct NegotiationPlan {
    std::int64_t startedAtMs = 0;
    double openingPrice = 0;
    double targetPrice = 0;
    int maxRounds = 5;
    std::uint64_t seed = 0;
    bool zh = true;
    std::string productTitle;
    std::string currency = "CNY";
    std::int64_t quantity = 0;
};

struct AgentMessage {
    int round = 0;
    std::string senderRole; // "buyer_agent" or "seller_agent"
    std::string content;
    std::int64_t atMs = 0;
};

struct NegotiationState {
    std::string stage; // "scanning", "combat", "locked", "terminated"
    int round = 0;
    double currentPrice = 0;
    std::string terminatedReason; // empty unless terminated
    std::string stallReason;      // "no_key", "key_error", "quota_exhausted" while stalled
    std::optional<std::int64_t> settledAtMs;
    std::vector<AgentMessage> messages;
};

constexpr std::int64_t kScanMs = 10'000;
constexpr std::int64_t kRoundMs = 20'000;

NegotiationState negotiationAt(const NegotiationPlan& plan, std::int64_t nowMs);

} // namespace tessam::market
