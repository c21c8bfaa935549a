#include "services/accounts.hpp"

#include "auth/password.hpp"
#include "auth/token.hpp"
#include "http/api_error.hpp"
#include "market/catalogue.hpp"

namespace tessam::services {

namespace {
std::string issueToken(http::Context& ctx, std::int64_t userId, const std::string& role) {
    auth::Claims c;
    c.userId = userId;
    c.role = role;
    c.issuedAt = ctx.clock.nowSeconds();
    c.expiresAt = c.issuedAt + ctx.settings.tokenTtlSeconds;
    return auth::signToken(c, ctx.jwtSecret);
}
} // namespace

json registerAccount(http::Context& ctx, const Registration& r) {
    // Hashing is slow on purpose; it runs before the lock so sign-ups do not queue other requests.
    const std::string hash = auth::hashPassword(r.password);
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    auto exists = ctx.db.prepare("SELECT 1 FROM users WHERE email = ?");
    exists.bind(1, r.email);
    if (exists.step()) throw http::conflict("Email already registered");
    const auto now = ctx.clock.nowMs();
    ctx.db
        .prepare("INSERT INTO users(email, password_hash, role, company_name, contact_name, "
                 "contact_phone, contact_email, phone, country, language, referral_code, "
                 "created_at) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")
        .bind(1, r.email)
        .bind(2, hash)
        .bind(3, r.role)
        .bind(4, r.companyName)
        .bind(5, r.contactName)
        .bind(6, r.contactPhone)
        .bind(7, r.contactEmail)
        .bind(8, r.phone)
        .bind(9, r.country)
        .bind(10, r.language)
        .bind(11, r.referralCode)
        .bind(12, now)
        .run();
    const auto id = ctx.db.lastInsertId();
    if (r.role == "seller") {
        // A registered seller joins the market at once, placed at its country's trading hub.
        const auto& hub = market::hubFor(r.country);
        ctx.db
            .prepare("INSERT INTO sellers(user_id, name, contact_name, phone, email, wechat, city, "
                     "iso2, lat, lng, trust_score, is_synth) "
                     "VALUES (?,?,?,?,?,'',?,?,?,?,NULL,0)")
            .bind(1, id)
            .bind(2, r.companyName)
            .bind(3, r.contactName)
            .bind(4, r.phone)
            .bind(5, r.contactEmail)
            .bind(6, hub.name)
            .bind(7, hub.iso2)
            .bind(8, hub.lat)
            .bind(9, hub.lng)
            .run();
    }
    notify(ctx, id, "success", "Welcome to Tessam",
           r.role == "seller" ? "Create your store to receive matching inquiries."
                              : "Publish an inquiry to collect quotes from supplier agents.",
           now);
    tx.commit();
    return {{"access_token", issueToken(ctx, id, r.role)},
            {"token_type", "bearer"},
            {"role", r.role},
            {"user_id", id}};
}

json signIn(http::Context& ctx, const std::string& account, const std::string& password) {
    std::int64_t id = 0;
    std::string hash, role;
    {
        auto guard = ctx.db.lock();
        auto st = ctx.db.prepare("SELECT id, password_hash, role FROM users WHERE email = ?");
        st.bind(1, account);
        if (st.step()) {
            id = st.int64(0);
            hash = st.text(1);
            role = st.text(2);
        }
    }
    // The same answer for an unknown account and a wrong password, so accounts cannot be probed.
    if (id == 0 || !auth::checkPassword(password, hash))
        throw http::unauthorized("Incorrect account or password");
    return {{"access_token", issueToken(ctx, id, role)},
            {"token_type", "bearer"},
            {"role", role},
            {"user_id", id}};
}

json describeMe(http::Context& ctx, const User& user) {
    auto guard = ctx.db.lock();
    auto st = ctx.db.prepare("SELECT contact_phone, country, language, created_at FROM users "
                             "WHERE id = ?");
    st.bind(1, user.id);
    st.step();
    return {{"id", user.id},
            {"email", user.email},
            {"role", user.role},
            {"company_name", user.companyName},
            {"contact_name", user.contactName},
            {"contact_phone", st.text(0)},
            {"country", st.text(1)},
            {"language", st.text(2)},
            {"created_at", st.int64(3)}};
}

void recordFunnelEvent(http::Context& ctx, const std::string& sessionId,
                       const std::string& eventType, const std::string& locale,
                       const json& eventData, std::optional<std::int64_t> userId) {
    auto guard = ctx.db.lock();
    ctx.db
        .prepare("INSERT INTO funnel_events(session_id, event_type, locale, event_data, user_id, "
                 "created_at) VALUES (?,?,?,?,?,?)")
        .bind(1, sessionId)
        .bind(2, eventType)
        .bind(3, locale)
        .bind(4, eventData.is_null() ? std::optional<std::string>() : eventData.dump())
        .bind(5, userId)
        .bind(6, ctx.clock.nowMs())
        .run();
}

void linkFunnelSession(http::Context& ctx, const std::string& sessionId, std::int64_t userId) {
    auto guard = ctx.db.lock();
    ctx.db
        .prepare("INSERT OR IGNORE INTO funnel_links(session_id, user_id, created_at) "
                 "VALUES (?,?,?)")
        .bind(1, sessionId)
        .bind(2, userId)
        .bind(3, ctx.clock.nowMs())
        .run();
}

} // namespace tessam::services
