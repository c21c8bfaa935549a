// The agent strategy and the sourcing preference of a user. The strategy is a document the
// interface owns (sections of settings, extra sections kept as they come), so it travels as a JSON
// value; only the two settings the market reads are taken out of it.
#pragma once

#include "market/preference.hpp"
#include "services/env.hpp"
#include "services/result.hpp"
#include "store/sqlite.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tessam::services {

nlohmann::json defaultStrategy();
// Stored sections laid over the defaults, field by field.
Result<nlohmann::json> strategyFor(const Env& env, const User& user);
// 422 for a section that is not an object or a round limit outside 1..20.
Result<nlohmann::json> saveStrategy(const Env& env, const User& user, const nlohmann::json& config);

// What a negotiation takes from its owner's strategy when it starts. For a buyer's agent the floor
// price is its bottom line, the most it will pay; for a seller's agent the least it will take.
struct NegotiationTerms {
    int maxRounds = 5;
    double targetPrice = 0;                // 0: derived from the opening price
    double floorPrice = 0;                 // 0: none set
    double maxConcessionPct = 3;           // per round
    double autoAcceptPct = 5;              // 0: never accepts by itself
    int concurrency = 10;                  // negotiations running at once
    std::int64_t replyTimeoutMs = 180'000; // 0: waits for any answer
};
NegotiationTerms termsOf(const nlohmann::json& strategy);
Result<NegotiationTerms> negotiationTerms(const Env& env, const User& user);
// The terms of a user's strategy read on a connection the caller holds.
NegotiationTerms negotiationTermsOn(store::Connection& c, std::int64_t userId);

// Slider 0 weighs price most, 100 weighs trust and capacity most; weights sum to 1.
nlohmann::json weightsForSlider(int slider);
std::string poolHint(int poolPercent, bool zh);

struct Preferences {
    int slider = 0;           // as the buyer set it
    int calibratedSlider = 0; // moved toward the buyer's choices; the weights follow it
    int poolPercent = 0;
    std::string poolHint;
    std::string source; // "default", "explicit", or "mixed" once behaviour calibrates it
    int behaviourSamples = 0;
};
Result<Preferences> preferencesFor(const Env& env, const User& user);
// The weights the market uses for the user, on a connection the caller holds.
market::Weights weightsOn(store::Connection& c, const User& user);
Result<Preferences> savePreferences(const Env& env, const User& user, std::optional<int> slider,
                                    std::optional<int> poolPercent);

} // namespace tessam::services
