#include "services/session.hpp"

#include "auth/token.hpp"
#include "http/api_error.hpp"

namespace tessam::services {

std::optional<User> loadUser(http::Context& ctx, std::int64_t id) {
    auto guard = ctx.db.lock();
    auto st = ctx.db.prepare(
        "SELECT id, role, email, company_name, contact_name FROM users WHERE id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return User{st.int64(0), st.text(1), st.text(2), st.text(3), st.text(4)};
}

namespace {
std::optional<std::string> bearer(const httplib::Request& req) {
    const auto header = req.get_header_value("Authorization");
    if (header.empty()) return std::nullopt;
    constexpr std::string_view prefix = "Bearer ";
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0)
        return std::string();
    return header.substr(prefix.size());
}

std::optional<User> verify(const std::string& token, http::Context& ctx, bool strict) {
    auto verified = auth::verifyToken(token, ctx.jwtSecret, ctx.clock.nowSeconds());
    if (!verified.claims) {
        if (!strict) return std::nullopt;
        throw http::unauthorized(verified.error == auth::TokenError::Expired ? "token expired"
                                                                             : "invalid token");
    }
    auto user = loadUser(ctx, verified.claims->userId);
    if (!user && strict) throw http::unauthorized("invalid token");
    return user;
}
} // namespace

User requireUser(const httplib::Request& req, http::Context& ctx) {
    auto token = bearer(req);
    if (!token) throw http::unauthorized("Not authenticated");
    return *verify(*token, ctx, true);
}

std::optional<User> optionalUser(const httplib::Request& req, http::Context& ctx) {
    auto token = bearer(req);
    if (!token) return std::nullopt;
    return verify(*token, ctx, true);
}

std::optional<User> lenientUser(const httplib::Request& req, http::Context& ctx) {
    auto token = bearer(req);
    if (!token) return std::nullopt;
    return verify(*token, ctx, false);
}

void notify(http::Context& ctx, std::int64_t userId, const std::string& type,
            const std::string& title, const std::string& content, std::int64_t atMs) {
    auto guard = ctx.db.lock();
    ctx.db
        .prepare("INSERT INTO notifications(user_id, type, title, content, created_at) "
                 "VALUES (?,?,?,?,?)")
        .bind(1, userId)
        .bind(2, type)
        .bind(3, title)
        .bind(4, content)
        .bind(5, atMs)
        .run();
}

} // namespace tessam::services
