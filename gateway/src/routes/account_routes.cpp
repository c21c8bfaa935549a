#include "routes/common.hpp"
#include "routes/routes.hpp"
#include "services/accounts.hpp"

namespace tessam::routes {

namespace {
json signedInJson(const services::SignedIn& s) {
    return {{"access_token", s.accessToken},
            {"token_type", "bearer"},
            {"role", s.role},
            {"user_id", s.userId}};
}
} // namespace

void registerAccountRoutes(http::Router& r) {
    r.get("/health", [](const httplib::Request&, http::Context&) { return json{{"ok", true}}; });
    r.get("/api/v1/health", [](const httplib::Request&, http::Context&) {
        return json{{"ok", true}};
    });

    r.post("/api/v1/auth/register", [](const httplib::Request& req, http::Context& ctx) {
        const json body = http::parseObject(req.body);
        services::Registration reg;
        reg.email = http::requireNonBlank(body, "email");
        if (!http::looksLikeEmail(reg.email))
            throw http::unprocessable("field 'email' is not a valid e-mail address");
        reg.password = http::requireString(body, "password");
        if (reg.password.size() < services::kMinPasswordLength)
            throw http::unprocessable("field 'password' must have at least " +
                                      std::to_string(services::kMinPasswordLength) + " characters");
        reg.role = http::optString(body, "role").value_or("buyer");
        if (reg.role != "buyer" && reg.role != "seller")
            throw http::unprocessable("field 'role' must be \"buyer\" or \"seller\"");
        reg.companyName = http::requireNonBlank(body, "company_name");
        reg.contactName = http::requireNonBlank(body, "contact_name");
        reg.phone = http::optString(body, "phone").value_or("");
        reg.contactPhone = http::optString(body, "contact_phone").value_or(reg.phone);
        if (http::trim(reg.contactPhone).empty())
            throw http::unprocessable("field 'contact_phone' is required");
        if (reg.phone.empty()) reg.phone = reg.contactPhone;
        reg.contactEmail = http::optString(body, "contact_email").value_or(reg.email);
        reg.country = http::optString(body, "country").value_or("");
        reg.language = http::optString(body, "language").value_or("");
        reg.referralCode = http::optString(body, "referral_code");
        return signedInJson(unwrap(services::registerAccount(ctx.env(), reg)));
    });

    r.post("/api/v1/auth/login", [](const httplib::Request& req, http::Context& ctx) {
        const json body = http::parseObject(req.body);
        return signedInJson(
            unwrap(services::signIn(ctx.env(), http::requireNonBlank(body, "account"),
                                    http::requireString(body, "password"))));
    });

    r.get("/api/v1/auth/me", [](const httplib::Request& req, http::Context& ctx) {
        const auto me = unwrap(services::describeMe(ctx.env(), requireUser(req, ctx)));
        return json{{"id", me.user.id},
                    {"email", me.user.email},
                    {"role", me.user.role},
                    {"company_name", me.user.companyName},
                    {"contact_name", me.user.contactName},
                    {"contact_phone", me.contactPhone},
                    {"country", me.country},
                    {"language", me.language},
                    {"created_at", me.createdAt}};
    });

    r.post("/api/v1/funnel/event", [](const httplib::Request& req, http::Context& ctx) {
        const json body = http::parseObject(req.body);
        const auto session = http::requireNonBlank(body, "session_id");
        const auto type = http::requireNonBlank(body, "event_type");
        const auto locale = http::optString(body, "locale").value_or("");
        json data = body.contains("event_data") ? body["event_data"] : json();
        if (!data.is_null() && !data.is_object())
            throw http::unprocessable("field 'event_data' must be an object or null");
        const auto user = lenientUser(req, ctx);
        return done(
            services::recordFunnelEvent(ctx.env(), session, type, locale,
                                        data.is_null() ? std::nullopt : std::optional(data.dump()),
                                        user ? std::optional(user->id) : std::nullopt));
    });

    r.post("/api/v1/funnel/register", [](const httplib::Request& req, http::Context& ctx) {
        const json body = http::parseObject(req.body);
        const auto session = http::requireNonBlank(body, "session_id");
        const auto user = requireUser(req, ctx);
        return done(services::linkFunnelSession(ctx.env(), session, user.id));
    });

    r.post("/test/clock", [](const httplib::Request& req, http::Context& ctx) {
        // Only a gateway started for tests lets a client move its clock.
        if (!ctx.settings.testClock) throw http::notFound("Not Found");
        const json body = http::parseObject(req.body);
        if (auto at = http::optInteger(body, "now_ms")) ctx.clock.pin(*at);
        if (auto by = http::optInteger(body, "advance_ms")) ctx.clock.advance(*by);
        return json{{"now_ms", ctx.clock.nowMs()}};
    });
}

} // namespace tessam::routes
