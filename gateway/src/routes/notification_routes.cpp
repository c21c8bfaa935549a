/*
 * Lists, counts and marks the caller's notifications. Each handler requires a signed-in user and
 * hands the result of one service call to JSON.
 */
#include "routes/common.hpp"
#include "routes/routes.hpp"
#include "services/market_data.hpp"
#include "services/notifications.hpp"

namespace tessam::routes {

namespace {
// Echoes the paging back with the list; content is null when a notification has none.
json pageJson(const services::NotificationPage& p) {
    json list = json::array();
    for (const auto& n : p.notifications)
        list.push_back({{"id", n.id},
                        {"type", n.type},
                        {"title", n.title},
                        {"content", orNull(n.content)},
                        {"is_read", n.read},
                        {"created_at", services::isoTime(n.createdAtMs)}});
    return {
        {"notifications", list}, {"total", p.total}, {"page", p.page}, {"page_size", p.pageSize}};
}
} // namespace

void registerNotificationRoutes(http::Router& r) {
    r.get("/api/v1/notifications", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        // page defaults to 1 within 1 to 100,000, and page_size defaults to 20 within 1 to 100.
        const int page = http::queryInt(req.get_param_value("page"), "page", 1, 1, 100'000);
        const int size = http::queryInt(req.get_param_value("page_size"), "page_size", 20, 1, 100);
        return pageJson(unwrap(services::listNotifications(ctx.env(), user, page, size)));
    });
    r.get("/api/v1/notifications/unread-count", [](const httplib::Request& req,
                                                   http::Context& ctx) {
        return json{{"unread", unwrap(services::unreadCount(ctx.env(), requireUser(req, ctx)))}};
    });
    r.post("/api/v1/notifications/read-all", [](const httplib::Request& req, http::Context& ctx) {
        return done(services::markAllRead(ctx.env(), requireUser(req, ctx)));
    });
    // The \d+ group lets only digit ids reach pathId; other ids do not match this route.
    r.post(R"(/api/v1/notifications/(\d+)/read)",
           [](const httplib::Request& req, http::Context& ctx) {
               const auto user = requireUser(req, ctx);
               return done(services::markRead(ctx.env(), user, http::pathId(req.matches[1])));
           });
}

} // namespace tessam::routes
