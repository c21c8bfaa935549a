// The agent strategy and the sourcing preference of a user.
#pragma once

#include "http/context.hpp"
#include "services/session.hpp"

#include <nlohmann/json.hpp>

namespace tessam::services {

using nlohmann::json;

json defaultStrategy();
// Stored sections laid over the defaults, field by field.
json strategyFor(http::Context& ctx, const User& user);
json saveStrategy(http::Context& ctx, const User& user, const json& config);

// Slider 0 weighs price most, 100 weighs trust and capacity most; weights sum to 1.
json weightsForSlider(int slider);
std::string poolHint(int poolPercent, bool zh);
json preferencesFor(http::Context& ctx, const User& user);
json savePreferences(http::Context& ctx, const User& user, std::optional<int> slider,
                     std::optional<int> poolPercent);

} // namespace tessam::services
