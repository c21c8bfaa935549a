// What the home screen, the categories view and the maps read: summaries derived from the user's
// negotiations and inquiries, plus the seller's deal results.
#pragma once

#include "http/context.hpp"
#include "services/session.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tessam::services {

using nlohmann::json;

json myDeals(http::Context& ctx, const User& user);
json customerTypes(http::Context& ctx, const User& user);
json alerts(http::Context& ctx, const User& user);
json digest(http::Context& ctx, const User& user);
// "HH:00-HH:00" of the two-hour UTC window holding nowMs.
std::string digestSlot(std::int64_t nowMs);

json geoCountries(http::Context& ctx, const std::optional<User>& user);
json geoCities(http::Context& ctx, const std::optional<User>& user, const std::string& iso2);
json geoCityCustomers(http::Context& ctx, const std::optional<User>& user, const std::string& city,
                      const std::string& iso2, int page, int pageSize);

// The band a deal's amount falls in: "under_1k", "1k_10k", "10k_100k", "100k_1m", "over_1m".
std::string amountBand(double amount);
// A 1-5 star rating as the word the workbench shows.
std::string ratingWord(int score);
json dealResults(http::Context& ctx, const User& user);
void confirmDealResult(http::Context& ctx, const User& user, std::int64_t id);

} // namespace tessam::services
