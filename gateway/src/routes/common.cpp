#include "routes/common.hpp"

#include "services/session.hpp"

namespace tessam::routes {

int statusOf(services::Fault fault) {
    using services::Fault;
    switch (fault) {
    case Fault::Invalid:
        return 422;
    case Fault::Unauthenticated:
        return 401;
    case Fault::Forbidden:
        return 403;
    case Fault::NotFound:
        return 404;
    case Fault::Conflict:
        return 409;
    case Fault::Unsupported:
        return 501;
    case Fault::Internal:
        break;
    }
    return 500;
}

namespace {
// The token of "Authorization: Bearer <token>"; an empty token for any other form of the header.
std::optional<std::string> bearer(const httplib::Request& req) {
    const auto header = req.get_header_value("Authorization");
    if (header.empty()) return std::nullopt;
    constexpr std::string_view prefix = "Bearer ";
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0)
        return std::string();
    return header.substr(prefix.size());
}
} // namespace

services::User requireUser(const httplib::Request& req, http::Context& ctx) {
    auto token = bearer(req);
    if (!token) throw http::unauthorized("Not authenticated");
    return unwrap(services::authenticate(ctx.env(), *token));
}

std::optional<services::User> optionalUser(const httplib::Request& req, http::Context& ctx) {
    auto token = bearer(req);
    if (!token) return std::nullopt;
    return unwrap(services::authenticate(ctx.env(), *token));
}

std::optional<services::User> lenientUser(const httplib::Request& req, http::Context& ctx) {
    auto token = bearer(req);
    if (!token) return std::nullopt;
    auto user = services::authenticate(ctx.env(), *token);
    // A store failure is still ours to report; only a token that does not verify is forgiven.
    if (!user && user.error().fault == services::Fault::Unauthenticated) return std::nullopt;
    return unwrap(std::move(user));
}

} // namespace tessam::routes
