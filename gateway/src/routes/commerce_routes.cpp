#include "routes/routes.hpp"
#include "services/commerce.hpp"
#include "services/strategy.hpp"

namespace tessam::routes {

using http::json;

namespace {
std::pair<std::string, std::string> storeFields(const json& body) {
    auto name = http::requireNonBlank(body, "name");
    if (name.size() > 200) throw http::unprocessable("field 'name' is longer than 200 bytes");
    auto description = http::optString(body, "description").value_or("");
    if (description.size() > 100'000) throw http::unprocessable("field 'description' is too long");
    return {name, description};
}
} // namespace

void registerCommerceRoutes(http::Router& r) {
    r.get("/api/v1/stores/me", [](const httplib::Request& req, http::Context& ctx) {
        return services::myStore(ctx, services::requireUser(req, ctx));
    });
    r.post("/api/v1/stores", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        const auto [name, description] = storeFields(http::parseObject(req.body));
        return services::createStore(ctx, user, name, description);
    });
    r.put(R"(/api/v1/stores/(\d+))", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        const auto [name, description] = storeFields(http::parseObject(req.body));
        return services::updateStore(ctx, user, http::pathId(req.matches[1]), name, description);
    });
    r.post(R"(/api/v1/stores/(\d+)/publish)", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        return services::publishStore(ctx, user, http::pathId(req.matches[1]));
    });

    r.get("/api/v1/products", [](const httplib::Request& req, http::Context& ctx) {
        return services::listProducts(ctx, services::requireUser(req, ctx));
    });
    r.post("/api/v1/products", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        const json body = http::parseObject(req.body);
        const auto title = http::requireNonBlank(body, "title");
        if (title.size() > 500) throw http::unprocessable("field 'title' is longer than 500 bytes");
        http::optString(body, "price_range");
        http::optString(body, "category");
        if (body.contains("specs") && !body["specs"].is_object())
            throw http::unprocessable("field 'specs' must be an object");
        const auto key = req.get_header_value("Idempotency-Key");
        if (key.size() > 200) throw http::unprocessable("Idempotency-Key is longer than 200 bytes");
        return services::createProduct(ctx, user, body, req.body, key);
    });

    r.get("/api/v1/strategy", [](const httplib::Request& req, http::Context& ctx) {
        return json{{"config", services::strategyFor(ctx, services::requireUser(req, ctx))}};
    });
    r.put("/api/v1/strategy", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        json body = http::parseObject(req.body);
        // The whole configuration is the body; a body wrapped in "config" is accepted as well.
        if (body.size() == 1 && body.contains("config") && body["config"].is_object())
            body = body["config"];
        return json{{"config", services::saveStrategy(ctx, user, body)}};
    });

    r.get("/api/v1/profile/preferences", [](const httplib::Request& req, http::Context& ctx) {
        return services::preferencesFor(ctx, services::requireUser(req, ctx));
    });
    r.post("/api/v1/profile/preferences", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        const json body = http::parseObject(req.body);
        const auto slider = http::optInteger(body, "slider");
        const auto pool = http::optInteger(body, "pool_percent");
        if (!slider && !pool)
            throw http::unprocessable("field 'slider' or 'pool_percent' is required");
        if (slider && (*slider < 0 || *slider > 100))
            throw http::unprocessable("field 'slider' must be from 0 to 100");
        if (pool && (*pool < 1 || *pool > 100))
            throw http::unprocessable("field 'pool_percent' must be from 1 to 100");
        auto narrow = [](std::optional<std::int64_t> v) {
            return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
        };
        return services::savePreferences(ctx, user, narrow(slider), narrow(pool));
    });

    r.post("/api/v1/customers/search", [](const httplib::Request& req, http::Context& ctx) {
        services::requireUser(req, ctx);
        const json body = http::parseObject(req.body);
        const auto query = http::requireNonBlank(body, "query");
        const auto k = http::optInteger(body, "k").value_or(20);
        const auto page = http::optInteger(body, "page").value_or(1);
        if (k < 1 || k > 100) throw http::unprocessable("field 'k' must be from 1 to 100");
        if (page < 1 || page > 10'000) throw http::unprocessable("field 'page' must be positive");
        return services::searchCustomers(ctx, query, static_cast<int>(k), static_cast<int>(page));
    });

    r.get("/api/v1/notifications", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        const int page = http::queryInt(req.get_param_value("page"), "page", 1, 1, 100'000);
        const int size = http::queryInt(req.get_param_value("page_size"), "page_size", 20, 1, 100);
        return services::listNotifications(ctx, user, page, size);
    });
    r.get("/api/v1/notifications/unread-count",
          [](const httplib::Request& req, http::Context& ctx) {
              return services::unreadCount(ctx, services::requireUser(req, ctx));
          });
    r.post("/api/v1/notifications/read-all", [](const httplib::Request& req, http::Context& ctx) {
        services::markAllRead(ctx, services::requireUser(req, ctx));
        return json{{"ok", true}};
    });
    r.post(R"(/api/v1/notifications/(\d+)/read)",
           [](const httplib::Request& req, http::Context& ctx) {
               const auto user = services::requireUser(req, ctx);
               services::markRead(ctx, user, http::pathId(req.matches[1]));
               return json{{"ok", true}};
           });
}

} // namespace tessam::routes
