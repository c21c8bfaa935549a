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

json dealResults(http::Context& ctx, const User& user);
void confirmDealResult(http::Context& ctx, const User& user, std::int64_t id);

} // namespace tessam::services
