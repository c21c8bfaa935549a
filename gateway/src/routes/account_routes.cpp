/*
 * Registers the account endpoints: health checks, registration, sign-in, the signed-in user's
 * profile, funnel events and a clock override. Each handler parses the JSON body, checks its
 * fields, calls the accounts service and turns the result into JSON through unwrap or done.
 * Sign-in shares two failure trackers on the context, one keyed by account and one by client
 * address, and consults both before the password is checked.
 */
#include "routes/common.hpp"
#include "routes/routes.hpp"
#include "services/accounts.hpp"

#include <algorithm>
#include <cctype>

namespace tessam::routes {

namespace {
// Event data is a handful of fields; anything near this is no usage event.
constexpr std::size_t kMaxEventDataBytes = 16 * 1024;

// Lower-cases byte by byte, so differently capitalised spellings of one account share one failure
// counter.
std::string lowerCase(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Refuses an attempt while the account or the client must still wait after failures; the
// password is not even looked at then, so waiting out the delay is the only way on.
void refuseWhileThrottled(http::Context& ctx, const std::string& account,
                          const std::string& client) {
    const auto now = ctx.clock.nowMs();
    const auto wait = std::max(ctx.accountFailures.waitMs(account, now),
                               ctx.clientFailures.waitMs(client, now));
    // The longer of the two waits wins, and milliseconds are rounded up to whole seconds for the
    // retry hint, so 1001 ms becomes 2.
    if (wait > 0)
        throw http::tooManyRequests("too many failed sign-ins; try again later",
                                    static_cast<long>((wait + 999) / 1000));
}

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
        // The length counts the string's bytes and is checked before the service sees the
        // password.
        if (reg.password.size() < services::kMinPasswordLength)
            throw http::unprocessable("field 'password' must have at least " +
                                      std::to_string(services::kMinPasswordLength) + " characters");
        // The role defaults to buyer; any value other than buyer or seller is refused.
        reg.role = http::optString(body, "role").value_or("buyer");
        if (reg.role != "buyer" && reg.role != "seller")
            throw http::unprocessable("field 'role' must be \"buyer\" or \"seller\"");
        reg.companyName = http::requireNonBlank(body, "company_name");
        reg.contactName = http::requireNonBlank(body, "contact_name");
        reg.phone = http::optString(body, "phone").value_or("");
        // The two phones fill each other in: contact_phone defaults to phone, and an empty phone
        // takes contact_phone, so one number serves both. Giving neither fails as required.
        reg.contactPhone = http::optString(body, "contact_phone").value_or(reg.phone);
        if (http::trim(reg.contactPhone).empty())
            throw http::unprocessable("field 'contact_phone' is required");
        if (reg.phone.empty()) reg.phone = reg.contactPhone;
        // The contact e-mail falls back to the sign-in e-mail.
        reg.contactEmail = http::optString(body, "contact_email").value_or(reg.email);
        reg.country = http::optString(body, "country").value_or("");
        reg.language = http::optString(body, "language").value_or("");
        reg.referralCode = http::optString(body, "referral_code");
        return signedInJson(unwrap(services::registerAccount(ctx.env(), reg)));
    }, http::Admission::HashQueue);

    r.post("/api/v1/auth/login", [](const httplib::Request& req, http::Context& ctx) {
        const json body = http::parseObject(req.body);
        const auto account = http::requireNonBlank(body, "account");
        const auto password = http::requireString(body, "password");
        // The lower-cased key is used for throttling only; signIn still gets the account as typed.
        const auto accountKey = lowerCase(account);
        // Runs before signIn, so a throttled caller is refused as too many requests without its
        // password being tried.
        refuseWhileThrottled(ctx, accountKey, req.remote_addr);
        auto signedIn = services::signIn(ctx.env(), account, password);
        // Only an Unauthenticated failure counts against the account and the client; other faults
        // leave both trackers alone.
        if (!signedIn && signedIn.error().fault == services::Fault::Unauthenticated) {
            const auto now = ctx.clock.nowMs();
            ctx.accountFailures.failed(accountKey, now);
            ctx.clientFailures.failed(req.remote_addr, now);
        } else if (signedIn) {
            // Success is reported to the account tracker only; the client tracker only ever hears
            // of failures.
            ctx.accountFailures.succeeded(accountKey);
        }
        // The trackers are updated before unwrap handles a failed result.
        return signedInJson(unwrap(std::move(signedIn)));
    }, http::Admission::HashQueue);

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
        // A missing event_data becomes null; only null or an object is accepted.
        json data = body.contains("event_data") ? body["event_data"] : json();
        if (!data.is_null() && !data.is_object())
            throw http::unprocessable("field 'event_data' must be an object or null");
        std::optional<std::string> dataText;
        if (!data.is_null()) dataText = data.dump();
        // The limit is measured on the compact JSON dump, not on the raw request text; larger data
        // is refused with 413.
        if (dataText && dataText->size() > kMaxEventDataBytes)
            throw http::ApiError(413, "field 'event_data' must be at most " +
                                          std::to_string(kMaxEventDataBytes) + " bytes");
        // Anonymous events are accepted, and a signed-in caller's id is attached when present.
        const auto user = lenientUser(req, ctx);
        return done(
            services::recordFunnelEvent(ctx.env(), session, type, locale, dataText,
                                        user ? std::optional(user->id) : std::nullopt));
    });

    r.post("/api/v1/funnel/register", [](const httplib::Request& req, http::Context& ctx) {
        const json body = http::parseObject(req.body);
        const auto session = http::requireNonBlank(body, "session_id");
        // Unlike the event route, linking needs a signed-in user and binds the session to that
        // user's id.
        const auto user = requireUser(req, ctx);
        return done(services::linkFunnelSession(ctx.env(), session, user.id));
    });

    r.post("/test/clock", [](const httplib::Request& req, http::Context& ctx) {
        // Only a gateway started for tests lets a client move its clock.
        if (!ctx.settings.testClock) throw http::notFound("Not Found");
        const json body = http::parseObject(req.body);
        // Both fields may come together: pin applies first, then advance moves on from the pinned
        // time.
        if (auto at = http::optInteger(body, "now_ms")) ctx.clock.pin(*at);
        if (auto by = http::optInteger(body, "advance_ms")) ctx.clock.advance(*by);
        // Returns the clock after both changes, so a client can read the time it set.
        return json{{"now_ms", ctx.clock.nowMs()}};
    });
}

} // namespace tessam::routes
