#include "routes/routes.hpp"
#include "services/inquiries.hpp"

namespace tessam::routes {

using http::json;

namespace {
bool reportInChinese(const httplib::Request& req) {
    const auto lang = req.get_param_value("lang");
    return lang.empty() || lang.rfind("zh", 0) == 0;
}

services::BroadcastRequest broadcastFrom(const json& body, bool guest) {
    services::BroadcastRequest r;
    r.text = http::requireNonBlank(body, "text");
    if (r.text.size() > 2000) throw http::unprocessable("field 'text' is longer than 2000 bytes");
    if (guest) {
        r.ttlSeconds = 60; // a guest's inquiry is a short demonstration
        return r;
    }
    r.quantity = http::optInteger(body, "quantity");
    if (r.quantity && *r.quantity <= 0)
        throw http::unprocessable("field 'quantity' must be positive");
    r.currency = http::optString(body, "currency").value_or("CNY");
    r.topK = static_cast<int>(http::optInteger(body, "top_k").value_or(50));
    if (r.topK < 1 || r.topK > 200)
        throw http::unprocessable("field 'top_k' must be from 1 to 200");
    r.ttlSeconds = static_cast<int>(http::optInteger(body, "quote_ttl_seconds").value_or(120));
    if (r.ttlSeconds < 10 || r.ttlSeconds > 3600)
        throw http::unprocessable("field 'quote_ttl_seconds' must be from 10 to 3600");
    return r;
}
} // namespace

void registerInquiryRoutes(http::Router& r) {
    r.post("/api/v1/inquiry/broadcast", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        return services::broadcastInquiry(ctx, user,
                                          broadcastFrom(http::parseObject(req.body), false));
    });
    r.post("/api/v1/inquiry/broadcast-anonymous",
           [](const httplib::Request& req, http::Context& ctx) {
               return services::broadcastInquiry(ctx, std::nullopt,
                                                 broadcastFrom(http::parseObject(req.body), true));
           });
    r.get(R"(/api/v1/inquiry/public/([A-Za-z0-9._~-]{1,256})/report)",
          [](const httplib::Request& req, http::Context& ctx) {
              return services::publicInquiryReport(ctx, req.matches[1], reportInChinese(req));
          });
    r.get("/api/v1/inquiry/quotes/mine", [](const httplib::Request& req, http::Context& ctx) {
        return services::sellerQuotes(ctx, services::requireUser(req, ctx));
    });
    r.post(R"(/api/v1/inquiry/quotes/(\d+)/confirm)",
           [](const httplib::Request& req, http::Context& ctx) {
               const auto user = services::requireUser(req, ctx);
               services::confirmQuote(ctx, user, http::pathId(req.matches[1]));
               return json{{"ok", true}};
           });
    r.post(R"(/api/v1/inquiry/quotes/(\d+)/revise)", [](const httplib::Request& req,
                                                        http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        const json body = http::parseObject(req.body);
        services::QuoteRevision rev;
        rev.unitPrice = http::requireNumber(body, "unit_price");
        if (rev.unitPrice <= 0) throw http::unprocessable("field 'unit_price' must be positive");
        auto atLeastOne = [&](const char* field) {
            auto v = http::optInteger(body, field);
            if (v && *v < 1)
                throw http::unprocessable(std::string("field '") + field + "' must be at least 1");
            return v;
        };
        rev.moq = atLeastOne("moq");
        rev.leadDays = atLeastOne("lead_time_days");
        rev.validityHours = atLeastOne("validity_hours");
        if (rev.validityHours && *rev.validityHours > services::kMaxValidityHours)
            throw http::unprocessable("field 'validity_hours' must be at most 720");
        services::reviseQuote(ctx, user, http::pathId(req.matches[1]), rev);
        return json{{"ok", true}};
    });
    r.get(R"(/api/v1/inquiry/(\d+)/report)", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        return services::inquiryReport(ctx, user, http::pathId(req.matches[1]),
                                       reportInChinese(req));
    });
    r.get(R"(/api/v1/inquiry/(\d+))", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        return services::inquiryDetail(ctx, user, http::pathId(req.matches[1]));
    });
}

} // namespace tessam::routes
