// Who is calling: the bearer token checked against the signing secret and the user table.
#pragma once

#include "http/context.hpp"

#include <cstdint>
#include <httplib.h>
#include <optional>
#include <string>

namespace tessam::services {

struct User {
    std::int64_t id = 0;
    std::string role; // "buyer" or "seller"
    std::string email;
    std::string companyName;
    std::string contactName;
};

// 401 without a valid token for an existing user.
User requireUser(const httplib::Request& req, http::Context& ctx);
// No Authorization header: nobody. A header that does not verify: 401, so a stale session is told.
std::optional<User> optionalUser(const httplib::Request& req, http::Context& ctx);
// Like optionalUser, but a token that does not verify just counts as nobody.
std::optional<User> lenientUser(const httplib::Request& req, http::Context& ctx);

std::optional<User> loadUser(http::Context& ctx, std::int64_t id);

// Writes a notification for a user; `at` may lie in the future, it shows from then on.
void notify(http::Context& ctx, std::int64_t userId, const std::string& type,
            const std::string& title, const std::string& content, std::int64_t atMs);

} // namespace tessam::services
