// What every route group shares: who is calling, and a service's answer turned into the HTTP
// answer (a value, or the error envelope with the fault's status).
#pragma once

#include "http/server.hpp"
#include "services/env.hpp"
#include "services/result.hpp"

#include <httplib.h>
#include <optional>

namespace tessam::routes {

using http::json;

int statusOf(services::Fault fault);

// The value, or an ApiError with the fault's status and detail.
template <typename T> T unwrap(services::Result<T> r) {
    if (!r) throw http::ApiError(statusOf(r.error().fault), r.error().detail);
    return std::move(*r);
}
inline json done(services::Status s) {
    unwrap(std::move(s));
    return json{{"ok", true}};
}

// 401 "Not authenticated" without a bearer token; 401 for one that does not verify.
services::User requireUser(const httplib::Request& req, http::Context& ctx);
// No Authorization header: nobody. A header that does not verify: 401, so a stale session is told.
std::optional<services::User> optionalUser(const httplib::Request& req, http::Context& ctx);
// Like optionalUser, but a token that does not verify just counts as nobody.
std::optional<services::User> lenientUser(const httplib::Request& req, http::Context& ctx);

template <typename T> json orNull(const std::optional<T>& v) {
    return v ? json(*v) : json();
}

} // namespace tessam::routes
