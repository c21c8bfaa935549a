// Stores, products, the buyer pool search and notifications.
#pragma once

#include "http/context.hpp"
#include "services/session.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tessam::services {

using nlohmann::json;

json myStore(http::Context& ctx, const User& user);
json createStore(http::Context& ctx, const User& user, const std::string& name,
                 const std::string& description);
json updateStore(http::Context& ctx, const User& user, std::int64_t id, const std::string& name,
                 const std::string& description);
json publishStore(http::Context& ctx, const User& user, std::int64_t id);

struct PriceRange {
    std::optional<double> min;
    std::optional<double> max;
};
// "USD 12-15/pc", "¥3.5", "12 - 15" → numbers; anything without a number → none.
PriceRange parsePriceRange(const std::string& text);

json listProducts(http::Context& ctx, const User& user);
// Same key and body within the window: the first product again, nothing new created.
json createProduct(http::Context& ctx, const User& user, const json& payload,
                   const std::string& rawBody, const std::string& idempotencyKey);
constexpr std::int64_t kIdempotencyWindowMs = 24LL * 3600 * 1000;

json searchCustomers(http::Context& ctx, const std::string& query, int k, int page);

json listNotifications(http::Context& ctx, const User& user, int page, int pageSize);
json unreadCount(http::Context& ctx, const User& user);
void markRead(http::Context& ctx, const User& user, std::int64_t id);
void markAllRead(http::Context& ctx, const User& user);

} // namespace tessam::services
