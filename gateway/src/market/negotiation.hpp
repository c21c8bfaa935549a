// How an agent negotiation unfolds: a pure function of its plan and the clock. After a short scan
// the buyer's agent names an offer each round and the seller's agent answers with an ask; each
// side moves toward its own limit by at most its concession per round. The deal locks when they
// meet or when the ask falls far enough below the seller's opening for the buyer's auto-accept,
// ends at the round limit or when the counterpart takes longer to answer than the buyer's reply
// time-out, and stalls when the counterpart's AI is unavailable. Every delay and every draw comes
// from the plan's seed, so any reader at any time sees the same negotiation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessam::market {

// One side's agent. The seller's `limit` is its floor (it never asks less); the buyer's is its
// bottom line (it never offers more).
struct AgentTerms {
    double opening = 0;
    double limit = 0;
    double maxConcessionPct = 3; // per round, a share of its own opening
};

struct NegotiationPlan {
    std::optional<std::int64_t> beganAtMs; // when it took a concurrency slot; none: still queued
    AgentTerms seller, buyer;
    int maxRounds = 5;
    double autoAcceptPct = 5;              // 0: the buyer's agent never accepts an ask by itself
    std::int64_t replyTimeoutMs = 180'000; // 0: waits for any answer
    std::string
        stallReason; // "no_key", "key_error", "quota_exhausted": the counterpart's AI is out
    std::uint64_t seed = 0;
};

// What the messages of a negotiation are written with; the reader's language, not the plan's.
struct Wording {
    std::string lang = "en"; // "zh" or "en"
    std::string productTitle;
    std::string currency = "CNY";
    std::int64_t quantity = 0;
};

struct AgentMessage {
    int round = 0;
    std::string senderRole; // "buyer", "seller" (their agents) or "system"
    std::string content;
    std::int64_t atMs = 0;
};

struct NegotiationState {
    std::string stage; // "scanning", "combat", "locked", "terminated"
    int round = 0;
    double currentPrice = 0;      // the seller's latest ask, or the agreed price
    double buyerOffer = 0;        // the buyer's latest offer; 0 before the first
    std::string terminatedReason; // "max_rounds_reached", "price_gap", "timeout"; else empty
    std::string stallReason;      // set while it waits on the counterpart's AI
    std::optional<std::int64_t> settledAtMs;
    std::vector<AgentMessage> messages; // only when asked for
};

// How a planned negotiation ends, known as soon as it begins.
struct Outcome {
    std::string stage; // "locked" or "terminated"; empty when it stalls
    int rounds = 0;
    double price = 0;
    std::string terminatedReason;
    std::optional<std::int64_t> settlesAtMs; // none when it stalls
    std::int64_t releasesAtMs = 0;           // when its concurrency slot frees: settled, or stalled
};

constexpr std::int64_t kScanMs = 10'000;

// One seller answer to one buyer offer, the rule every round follows.
struct RoundStep {
    double ask = 0;             // the seller's new ask
    bool sellerAccepts = false; // the offer reached the ask: a deal at the offer
    bool buyerAccepts = false;  // the ask reached the auto-accept line: a deal at the ask
};
// The buyer's offer for a round: its opening first, then up by at most its concession, never past
// its limit nor past the ask on the table.
double nextOffer(const AgentTerms& buyer, double previousOffer, double lastAsk, int round,
                 double draw);
// The seller's answer: down from its last ask by at most its concession, never under its floor.
RoundStep answerOffer(const NegotiationPlan& plan, double lastAsk, double offer, double draw);

NegotiationState negotiationAt(const NegotiationPlan& plan, std::int64_t nowMs,
                               const Wording* wording = nullptr);
Outcome outcomeOf(const NegotiationPlan& plan);

// When each of a batch of new negotiations may begin: at most `concurrency` run at once.
// `busyUntil` holds, for the negotiations already running or planned, when each releases its slot;
// the new ones take slots in order, each as early as `now` allows, and hold them for their
// duration.
std::vector<std::int64_t> scheduleStarts(std::vector<std::int64_t> busyUntil, int concurrency,
                                         std::int64_t now,
                                         const std::vector<std::int64_t>& durations);

} // namespace tessam::market
