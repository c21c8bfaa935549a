// Who is calling: a bearer token checked against the signing secret and the user table.
#pragma once

#include "services/env.hpp"
#include "services/result.hpp"

#include <optional>
#include <string>

namespace tessam::services {

// The user a token names: 401 "token expired" or "invalid token" otherwise (also for a token of
// an account that no longer exists).
Result<User> authenticate(const Env& env, const std::string& token);

std::string issueToken(const Env& env, std::int64_t userId, const std::string& role);

} // namespace tessam::services
